#pragma once
// Asks the device to vibrate. Only phones have a vibrator; on desktop a connected gamepad rumbles
// instead. The last request is kept (for tests). Switched off by the player's vibration setting.
namespace Libraries::Devices {

class Vibration {
public:
    static constexpr float RUMBLE_STRENGTH = 0.5f;

    static void Vibrate(long milliseconds);

    // Off: requests are dropped (not counted either).
    static void SetEnabled(bool enabled) { s_Enabled = enabled; }
    static bool IsEnabled() { return s_Enabled; }

    // The milliseconds of the last request (0 before any) and the number of requests so far.
    static long LastRequestMilliseconds() { return s_LastRequestMilliseconds; }
    static int RequestCount() { return s_RequestCount; }
    static void ResetRequests();

private:
    static inline bool s_Enabled = true;
    static inline long s_LastRequestMilliseconds = 0;
    static inline int s_RequestCount = 0;
};

} // namespace Libraries::Devices
