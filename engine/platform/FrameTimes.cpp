/*
 * Sorts a copy of the recorded frame times and reads mean, percentiles and maximum from it,
 * leaving the record in frame order.
 */
#include "engine/platform/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace Engine {

nlohmann::json FrameTimes::Summary() const {
    nlohmann::json out = {{"mean", 0.0}, {"p50", 0.0}, {"p90", 0.0}, {"p99", 0.0}, {"max", 0.0}};
    if (m_Frames.empty())
        return out;
    std::vector<float> sorted = m_Frames;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0;
    for (float f : sorted)
        sum += f;
    // Nearest rank: the smallest time at least p of the frames do not exceed.
    auto percentile = [&](double p) {
        // With 25 frames, p = 0.90 gives ceil(22.5) = 23, so index 22 is read. With 10 frames, p =
        // 0.99 gives rank 10, the slowest frame.
        const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
        return static_cast<double>(sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1]);
    };
    out["mean"] = sum / static_cast<double>(sorted.size());
    out["p50"] = percentile(0.50);
    out["p90"] = percentile(0.90);
    out["p99"] = percentile(0.99);
    out["max"] = static_cast<double>(sorted.back());
    return out;
}

} // namespace Engine
