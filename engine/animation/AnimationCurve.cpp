/*
 * Builds float curves from JSON or from code and samples them. The constructor and AddKey both
 * keep the keys in time order, which Evaluate needs for its binary search. JSON keys go through
 * ReadKey and ReadNumber, which return a problem text that is empty on success. FromJson stops at
 * the first problem and replaces the curve once the whole array has been read.
 */
#include "engine/animation/AnimationCurve.h"

#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Engine {
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// Empty on success, else what is wrong with the value.
std::string ReadNumber(const nlohmann::json& j, float& out) {
    if (!j.is_number())
        return fmt::format("expected a number, got {}", j.type_name());
    std::string error;
    return JsonToFloat(j, out, error) ? std::string() : error;
}

// Empty on success, else what is wrong with the key at `where`.
std::string ReadKey(const nlohmann::json& j, const std::string& where, Keyframe& key) {
    if (j.is_array()) {
        // Three numbers are refused, so an array key gives both tangents or neither.
        if (j.size() != 4 && j.size() != 2)
            return fmt::format("{}: expected [time, value, inTangent, outTangent], got {} numbers", where,
                               j.size());
        float* fields[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (std::string problem = ReadNumber(j[i], *fields[i]); !problem.empty())
                return fmt::format("{}[{}]: {}", where, i, problem);
        }
        return {};
    }
    if (j.is_object()) {
        struct Field {
            const char* name;
            float* value;
            bool required;
        };
        const Field fields[] = {{"time", &key.time, true},
                                {"value", &key.value, true},
                                {"inTangent", &key.inTangent, false},
                                {"outTangent", &key.outTangent, false}};
        for (const Field& f : fields) {
            auto it = j.find(f.name);
            if (it == j.end()) {
                if (f.required)
                    return fmt::format("{}: missing \"{}\"", where, f.name);
                continue;
            }
            if (std::string problem = ReadNumber(*it, *f.value); !problem.empty())
                return fmt::format("{}.{}: {}", where, f.name, problem);
        }
        return {};
    }
    return fmt::format("{}: expected a key (array or object), got {}", where, j.type_name());
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {
    // The stable sort keeps keys with equal times in the order given. In the middle of a curve
    // such a pair makes a jump: the curve runs up to the first key's value and continues from the
    // last one's.
    std::stable_sort(m_Keys.begin(), m_Keys.end(), ByTime);
}

void AnimationCurve::AddKey(const Keyframe& key) {
    // upper_bound places the new key after those with the same time, in line with the
    // constructor's stable sort.
    m_Keys.insert(std::upper_bound(m_Keys.begin(), m_Keys.end(), key, ByTime), key);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_Keys.empty())
        return 0.0f;
    // The negated test also catches a NaN time. NaN fails every comparison, so the search below
    // would return end() and *next would read past the last key.
    if (!(time > m_Keys.front().time))
        return m_Keys.front().value;
    if (time >= m_Keys.back().time)
        return m_Keys.back().value;
    // First key after `time`; there is one before it, since time lies inside the keys.
    auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // Tested before the blend, where an infinite tangent times a zero weight would give NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent))
        return a.value;
    // The search gives a.time <= time < b.time, so dt is above zero even when other keys share a
    // time.
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per second while s runs over the whole gap, hence the factor dt. Keys
    // (0, 0) and (2, 10) with flat tangents at time 0.5 give s = 0.25, h01 = 0.15625 and a result
    // of 1.5625, where a straight line would give 2.5.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool AnimationCurve::FromJson(const nlohmann::json& json, AnimationCurve& curve, std::string& error) {
    const nlohmann::json* keys = &json;
    std::string where;
    if (json.is_object()) {
        auto it = json.find("keys");
        if (it == json.end()) {
            error = "curve: missing \"keys\"";
            return false;
        }
        keys = &*it;
        where = "keys";
    }
    if (!keys->is_array()) {
        error = fmt::format("{}: expected an array of keys, got {}", where.empty() ? "curve" : where,
                            keys->type_name());
        return false;
    }
    std::vector<Keyframe> read;
    read.reserve(keys->size());
    for (std::size_t i = 0; i < keys->size(); ++i) {
        Keyframe key;
        // A bad value in key 3 is reported as "[3][1]: ..." for a bare array and as "keys[3][1]:
        // ..." for the object form.
        std::string problem = ReadKey((*keys)[i], fmt::format("{}[{}]", where, i), key);
        if (!problem.empty()) {
            error = std::move(problem);
            return false;
        }
        read.push_back(key);
    }
    curve = AnimationCurve(std::move(read));
    return true;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // When both tangents equal the slope between the keys, the cubic becomes a straight line: (0,
    // 0) to (2, 10) gives 5. Equal times take slope 0 to avoid dividing by zero.
    const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

} // namespace Engine
