#pragma once
// Asks the device to vibrate. Only phones have a vibrator; desktop builds keep the last request
// (for tests) and do nothing else.
namespace Libraries::Devices {

class Vibration {
public:
    static void Vibrate(long milliseconds);

    // The milliseconds of the last request (0 before any) and the number of requests so far.
    static long LastRequestMilliseconds() { return s_LastRequestMilliseconds; }
    static int RequestCount() { return s_RequestCount; }
    static void ResetRequests();

private:
    static inline long s_LastRequestMilliseconds = 0;
    static inline int s_RequestCount = 0;
};

} // namespace Libraries::Devices
