#include "engine/mid/Mid.h"

// Not an include: "engine/top/Top.h"
#include "engine/side/Side.h"

int Mid() {
    return Low() + Side();
}
