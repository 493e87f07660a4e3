#pragma once
// Small stages for the navigation tests: flat square grounds, walls and pens.
#include "engine/navigation/NavMeshBuilder.h"

#include <vector>

namespace NavTestStage {

using Engine::NavMeshBox;
using Engine::Vector3;

// A flat square of side `size` centred on the origin at height y.
inline void AddGround(Engine::NavMeshBuilder& builder, float size, float y = 0.0f) {
    const float h = size * 0.5f;
    const std::vector<Vector3> vertices = {{-h, y, -h}, {h, y, -h}, {h, y, h}, {-h, y, h}};
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    builder.AddGroundTriangles(vertices, indices);
}

inline NavMeshBox Box(Vector3 center, Vector3 size) {
    NavMeshBox box;
    box.center = center;
    box.size = size;
    return box;
}

// A wall across the x axis between the start (-5, 0, 0) and the goal (5, 0, 0).
inline NavMeshBox Wall() {
    return Box({0, 1, 0}, {1, 2, 12});
}
inline const Vector3 START{-5, 0, 0};
inline const Vector3 GOAL{5, 0, 0};

// Four walls closing a 4 by 4 pen around `center`.
inline std::vector<NavMeshBox> Pen(Vector3 center) {
    return {Box(center + Vector3(0, 1, 2.5f), {6, 2, 1}), Box(center + Vector3(0, 1, -2.5f), {6, 2, 1}),
            Box(center + Vector3(2.5f, 1, 0), {1, 2, 6}), Box(center + Vector3(-2.5f, 1, 0), {1, 2, 6})};
}

// Whether p lies inside the box's footprint (in its own axes), ignoring height.
inline bool InFootprint(const NavMeshBox& box, const Vector3& p, float margin = 0.0f) {
    const Vector3 local = glm::inverse(box.rotation) * (p - box.center);
    return std::fabs(local.x) < box.size.x * 0.5f + margin && std::fabs(local.z) < box.size.z * 0.5f + margin;
}

// Whether the segment from a to b crosses the box's footprint, sampled every few centimetres.
inline bool SegmentCrosses(const NavMeshBox& box, const Vector3& a, const Vector3& b) {
    const int steps = static_cast<int>(Engine::Math::Distance(a, b) / 0.02f) + 1;
    for (int i = 0; i <= steps; ++i)
        if (InFootprint(box, Engine::Math::LerpUnclamped(a, b, static_cast<float>(i) / steps)))
            return true;
    return false;
}

inline float SurfaceArea(const std::vector<Vector3>& triangles) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        area +=
            0.5f * glm::length(glm::cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]));
    return area;
}

} // namespace NavTestStage
