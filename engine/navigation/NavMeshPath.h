#pragma once
// A path found on the nav mesh: its corner points from start to end and whether it reaches the end.
#include "engine/math/Math.h"

#include <vector>

namespace Engine {

enum class NavMeshPathStatus : int {
    PathComplete = 0, // reaches the requested end
    PathPartial = 1,  // stops at the reachable point closest to the end
    PathInvalid = 2,  // start or end is off the mesh
};

struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners;

    float Length() const {
        float length = 0.0f;
        for (size_t i = 1; i < corners.size(); ++i)
            length += Math::Distance(corners[i - 1], corners[i]);
        return length;
    }
    void Clear() {
        status = NavMeshPathStatus::PathInvalid;
        corners.clear();
    }
};

} // namespace Engine
