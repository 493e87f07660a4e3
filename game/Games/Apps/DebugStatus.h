#pragma once
// The build's debug switch: off in this build, so start-up creates no debug menu.

namespace Games::Apps {

class DebugStatus {
public:
    static constexpr bool IsDebug() { return false; }
};

} // namespace Games::Apps
