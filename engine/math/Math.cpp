/*
 * Colour parsing and the longer vector and rotation functions. Angles are in degrees on the
 * outside and radians inside, and degenerate input such as a zero direction gets a defined result
 * instead of a division by zero.
 */
#include "engine/math/Math.h"

#include <cstdlib>
#include <cstring>

namespace Engine {

// On failure out is left untouched. "#FF8000" gives 255, 128, 0 and the default alpha 255, so
// about (1, 0.5, 0, 1).
bool Color::FromHex(const char* text, Color& out) {
    if (!text || text[0] != '#')
        return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8)
        return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        char buf[3] = {text[1 + i * 2], text[2 + i * 2], 0};
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(buf, &end, 16));
        // strtoul stops at the first character it cannot use, so a pair like "1G" ends early and
        // is refused.
        if (end != buf + 2)
            return false;
    }
    out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
    return true;
}

namespace Math {

Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDelta) {
    Vector3 d = target - cur;
    float m = glm::length(d);
    // The second test matters for a negative maxDelta, where a zero distance would otherwise be
    // divided by.
    if (m <= maxDelta || m == 0.0f)
        return target;
    return cur + d / m * maxDelta;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, Normalized(axis));
}

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) * AngleAxis(z, {0, 0, 1});
}

Vector3 ToEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; solve for the three angles.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, and asin would then return NaN.
    sx = Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x at 90 degrees either way, y and z turn about the same axis. All of the turn goes
        // to y: Euler(90, 50, 20) comes back as (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0)
            deg += 360.0f;
        // A tiny negative angle plus 360 rounds to 360 itself, which is outside the promised
        // range.
        if (deg >= 359.9999f)
            deg = 0.0f;
        return deg;
    };
    return {wrap(x * Rad2Deg), wrap(y * Rad2Deg), wrap(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    Vector3 f = Normalized(forwardIn);
    if (SqrMagnitude(f) < 1e-10f)
        return Identity();
    Vector3 r = glm::cross(upIn, f);
    // up is parallel to forward here, so another axis that cannot be parallel to it stands in.
    if (SqrMagnitude(r) < 1e-10f)
        r = glm::cross(std::fabs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    r = Normalized(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= maxDegrees || angle == 0.0f)
        return to;
    // With 90 degrees to go and a limit of 30, this goes a third of the way.
    return glm::slerp(from, to, maxDegrees / angle);
}

} // namespace Math
} // namespace Engine
