/*
 * Passes a vibration request to the input layer as a rumble of fixed strength and records it,
 * unless vibration is switched off.
 */
#include "Libraries/Devices/Vibration.h"

#include "engine/input/Input.h"

namespace Libraries::Devices {

void Vibration::Vibrate(long milliseconds) {
    if (!s_Enabled)
        return;
    s_LastRequestMilliseconds = milliseconds;
    ++s_RequestCount;
    Engine::Input::Rumble(RUMBLE_STRENGTH, static_cast<int>(milliseconds));
}

void Vibration::ResetRequests() {
    s_LastRequestMilliseconds = 0;
    s_RequestCount = 0;
}

} // namespace Libraries::Devices
