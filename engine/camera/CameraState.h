#pragma once
// What a camera shows: where it is, where it looks and how wide. Virtual cameras produce these;
// the brain blends them and puts the result on the real camera.
#include "engine/math/Math.h"

namespace Engine {

struct CameraState {
    Vector3 position{0.0f};
    Quaternion rotation = Math::Identity();
    float fieldOfView = 50.0f; // vertical, degrees

    // Position and field of view in a straight line, rotation along the shorter arc.
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
        return {Math::Lerp(a.position, b.position, t), Math::Slerp(a.rotation, b.rotation, t),
                Math::Lerp(a.fieldOfView, b.fieldOfView, t)};
    }
};

} // namespace Engine
