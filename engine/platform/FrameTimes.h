#pragma once
// The wall time of the frames of a run, and its summary for the run report. The memory stays the
// same however long the run: the mean and the longest frame count every frame, the percentiles
// come from at most MAX_SAMPLES frames drawn evenly from the whole run (all of them in a shorter one).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace Engine {

class FrameTimes {
public:
    static constexpr size_t MAX_SAMPLES = 1 << 16;

    void Add(double milliseconds);
    // Every frame added.
    size_t Count() const { return m_Count; }
    // The frames kept for the percentiles.
    size_t SampleCount() const { return m_Samples.size(); }
    // {"mean", "p50", "p90", "p99", "max"} in milliseconds; all 0 before the first frame.
    nlohmann::json Summary() const;

private:
    std::vector<float> m_Samples;
    size_t m_Count = 0;
    double m_Sum = 0.0;
    float m_Max = 0.0f;
    uint64_t m_Draw = 0x9e3779b97f4a7c15ull;
};

} // namespace Engine
