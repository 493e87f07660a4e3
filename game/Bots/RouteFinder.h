#pragma once
// The way across the stage: a path on the navigation surface from the character to a goal, and
// the corner of it to walk towards next. Without a surface, or when no path is found, the goal
// itself is walked to in a straight line.
#include "engine/math/Math.h"
#include "engine/navigation/NavMeshPath.h"

namespace Engine {
class NavMeshData;
}

namespace Bots {

class RouteFinder {
public:
    // A corner counts as reached this close (world units, on the ground).
    static constexpr float REACH_DISTANCE = 0.35f;
    // Corners are walked this far out of the bend: a turning box reaches further than the
    // surface's agent radius, and would catch on the corner it bends round.
    static constexpr float CORNER_CLEARANCE = 0.3f;

    // The point to head for now on the way from `from` to `goal`. The path is planned again when
    // the goal moves, the surface is rebuilt, the walker strays from it, or every so often.
    Engine::Vector3 NextPoint(const Engine::Vector3& from, const Engine::Vector3& goal, double now);
    // Forgets the path; the next call plans a new one.
    void Reset();

private:
    // Moves each inner corner out of its bend by CORNER_CLEARANCE.
    void WidenCorners();
    bool NeedsPlan(const Engine::Vector3& from, const Engine::Vector3& goal, double now,
                   const Engine::NavMeshData* mesh) const;

    Engine::NavMeshPath m_Path;
    size_t m_Corner = 0;
    bool m_HasPath = false;
    bool m_Planned = false;
    Engine::Vector3 m_Goal{0.0f};
    double m_PlannedAt = 0.0;
    const Engine::NavMeshData* m_Mesh = nullptr;
};

} // namespace Bots
