/*
 * Top() passes on Mid(), which is Low() + Side(): 1 + 2 = 3.
 */
#include "engine/mid/Mid.h"
#include "engine/nowhere/Gone.h"

int Top() {
    return Mid();
}
