/*
 * Keeps the frame clock in static state that BeginFrame advances once a frame; while any reason is
 * held, TimeScale is 0, so scaled time stands still and real time runs on.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {

float Time::DeltaTime() {
    // A fixed step ignores the size of the scale, only whether it is zero.
    return s_InFixedStep ? s_FixedDeltaTime * (TimeScale() > 0 ? 1.0f : 0.0f) : s_DeltaTime;
}

void Time::Hold(std::string_view reason) {
    if (!IsHeldBy(reason))
        s_Holds.emplace_back(reason);
}

void Time::Release(std::string_view reason) {
    std::erase(s_Holds, reason);
}

bool Time::IsHeldBy(std::string_view reason) {
    return std::find(s_Holds.begin(), s_Holds.end(), reason) != s_Holds.end();
}

void Time::Reset() {
    s_DeltaTime = 0;
    s_UnscaledDeltaTime = 0;
    s_FixedDeltaTime = 1.0f / 60.0f;
    s_Time = 0;
    s_RealTime = 0;
    s_FrameCount = 0;
    s_TimeScale = 1;
    s_Holds.clear();
    s_TargetFrameRate = -1;
    s_VSyncCount = 1;
    s_InFixedStep = false;
}

void Time::BeginFrame(float realDelta) {
    realDelta = std::max(realDelta, 0.0f);
    s_UnscaledDeltaTime = realDelta;
    // The cap comes before the scale: a 0.5 s stall at scale 0.5 gives 1/3 * 0.5, about 0.167.
    s_DeltaTime = std::min(realDelta, MAXIMUM_DELTA_TIME) * TimeScale();
    s_Time += s_DeltaTime;
    s_RealTime += realDelta;
    ++s_FrameCount;
}

} // namespace Engine
