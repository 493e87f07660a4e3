// The player's settings reader ("settings.json"): whatever the text, what it keeps is in range and
// writes back to a record that reads the same.
#include "FuzzSupport.h"
#include "Games/Settings/GameSettings.h"

#include <cmath>

namespace {

bool Volume(float v) {
    return std::isfinite(v) && v >= 0.0f && v <= 1.0f;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Games::Settings::GameSettings;
    GameSettings settings;
    std::vector<std::string> warnings;
    std::string error;
    if (!GameSettings::FromJson(Fuzz::Text(data, size), settings, warnings, error))
        return 0;
    if (!Volume(settings.sound_effects_volume) || !Volume(settings.music_volume))
        std::abort();
    GameSettings again;
    warnings.clear();
    if (!GameSettings::FromJson(settings.ToJson(), again, warnings, error) || !(again == settings) ||
        !warnings.empty())
        std::abort();
    return 0;
}
