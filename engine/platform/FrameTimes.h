#pragma once
// The wall time of every frame of a run, and its summary for the run report.
#include <nlohmann/json.hpp>

#include <vector>

namespace Engine {

class FrameTimes {
public:
    void Add(double milliseconds) { m_Frames.push_back(static_cast<float>(milliseconds)); }
    size_t Count() const { return m_Frames.size(); }
    // {"mean", "p50", "p90", "p99", "max"} in milliseconds; all 0 before the first frame.
    nlohmann::json Summary() const;

private:
    std::vector<float> m_Frames;
};

} // namespace Engine
