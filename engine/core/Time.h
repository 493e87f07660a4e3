#pragma once
// Frame timing of the running engine. Written by the frame loop, read by everyone.
//
// The time scale has one owner here. Play stops while anything holds the clock (a pause panel, a
// service that covers the game), each reason under a name of its own, and otherwise runs at the
// set scale (1, or what the debug menu chose). So ending one reason never resumes play that
// another still holds.
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Time {
public:
    // Scaled frame delta; inside a fixed step it is the fixed delta.
    static float DeltaTime();
    static float UnscaledDeltaTime() { return s_UnscaledDeltaTime; }
    static float FixedDeltaTime() { return s_FixedDeltaTime; }
    static void SetFixedDeltaTime(float v) { s_FixedDeltaTime = v > 0 ? v : s_FixedDeltaTime; }
    // Scaled time since start.
    static double TimeSinceStart() { return s_Time; }
    static double RealtimeSinceStartup() { return s_RealTime; }
    static int FrameCount() { return s_FrameCount; }
    // What the clock runs at now: 0 while held, else the set scale.
    static float TimeScale() { return s_Holds.empty() ? s_TimeScale : 0.0f; }
    // The scale while nothing holds the clock.
    static float BaseTimeScale() { return s_TimeScale; }
    static void SetTimeScale(float v) { s_TimeScale = v < 0 ? 0 : v; }
    // Holding twice under one name is one hold; releasing a name that holds nothing does nothing.
    static void Hold(std::string_view reason);
    static void Release(std::string_view reason);
    static bool IsHeld() { return !s_Holds.empty(); }
    static bool IsHeldBy(std::string_view reason);
    static int TargetFrameRate() { return s_TargetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_TargetFrameRate = fps; }
    static int VSyncCount() { return s_VSyncCount; }
    static void SetVSyncCount(int n) { s_VSyncCount = n; }
    // Longest scaled delta a frame may have: a stall does not turn into a jump.
    static constexpr float MAXIMUM_DELTA_TIME = 1.0f / 3.0f;

    // Frame loop only.
    static void Reset();
    static void BeginFrame(float realDelta);
    static void SetInFixedStep(bool v) { s_InFixedStep = v; }

private:
    static inline float s_DeltaTime = 0;
    static inline float s_UnscaledDeltaTime = 0;
    static inline float s_FixedDeltaTime = 1.0f / 60.0f;
    static inline double s_Time = 0;
    static inline double s_RealTime = 0;
    static inline int s_FrameCount = 0;
    static inline float s_TimeScale = 1;
    static inline std::vector<std::string> s_Holds;
    static inline int s_TargetFrameRate = -1;
    static inline int s_VSyncCount = 1;
    static inline bool s_InFixedStep = false;
};

} // namespace Engine
