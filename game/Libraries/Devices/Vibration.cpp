#include "Libraries/Devices/Vibration.h"

namespace Libraries::Devices {

void Vibration::Vibrate(long milliseconds) {
    s_LastRequestMilliseconds = milliseconds;
    ++s_RequestCount;
}

void Vibration::ResetRequests() {
    s_LastRequestMilliseconds = 0;
    s_RequestCount = 0;
}

} // namespace Libraries::Devices
