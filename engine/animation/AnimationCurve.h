#pragma once
// A float curve through keys, cubic Hermite between neighbours and held flat outside the keys.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Engine {

// One key: value at time, with the slopes (value per second) arriving and leaving.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // 0 without keys; the first or last key's value before or after the keys. An infinite
    // tangent holds the left key's value up to the next key (a step).
    float Evaluate(float time) const;

    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return m_Keys; }
    int Length() const { return static_cast<int>(m_Keys.size()); }

    // Reads {"keys": [...]} or a bare array of keys, each [time, value, inTangent, outTangent]
    // or {"time", "value", "inTangent", "outTangent"}; missing tangents are 0. On failure `error`
    // names the JSON path and `curve` is left as it was.
    static bool FromJson(const nlohmann::json& json, AnimationCurve& curve, std::string& error);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends, S-shaped between.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // `value` from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);

private:
    std::vector<Keyframe> m_Keys;
};

} // namespace Engine
