#include "engine/platform/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void FrameTimes::Add(double milliseconds) {
    const float ms = static_cast<float>(milliseconds);
    ++m_Count;
    m_Sum += milliseconds;
    m_Max = m_Count == 1 ? ms : std::max(m_Max, ms);
    if (m_Samples.size() < MAX_SAMPLES) {
        m_Samples.push_back(ms);
        return;
    }
    // Each frame so far stays kept with the same chance (reservoir sampling); a fixed sequence
    // of draws, so a run's report does not depend on anything but its frames.
    m_Draw ^= m_Draw << 13;
    m_Draw ^= m_Draw >> 7;
    m_Draw ^= m_Draw << 17;
    const uint64_t slot = m_Draw % m_Count;
    if (slot < MAX_SAMPLES)
        m_Samples[slot] = ms;
}

nlohmann::json FrameTimes::Summary() const {
    nlohmann::json out = {{"mean", 0.0}, {"p50", 0.0}, {"p90", 0.0}, {"p99", 0.0}, {"max", 0.0}};
    if (m_Samples.empty())
        return out;
    std::vector<float> sorted = m_Samples;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest time at least p of the frames do not exceed.
    auto percentile = [&](double p) {
        const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
        return static_cast<double>(sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1]);
    };
    out["mean"] = m_Sum / static_cast<double>(m_Count);
    out["p50"] = percentile(0.50);
    out["p90"] = percentile(0.90);
    out["p99"] = percentile(0.99);
    out["max"] = static_cast<double>(m_Max);
    return out;
}

} // namespace Engine
