// The tuning asset reader ({"type": "BlockParam", ...}), with every asset type registered.
#include "FuzzSupport.h"
#include "engine/scene/Asset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Assets::FromText("Params/Fuzz", "fuzz", Fuzz::Text(data, size));
    return 0;
}
