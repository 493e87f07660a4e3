#pragma once
// Frame timing of the running engine. Written by the frame loop, read by everyone.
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
    static float TimeScale() { return s_TimeScale; }
    static void SetTimeScale(float v) { s_TimeScale = v < 0 ? 0 : v; }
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
    static inline int s_TargetFrameRate = -1;
    static inline int s_VSyncCount = 1;
    static inline bool s_InFixedStep = false;
};

} // namespace Engine
