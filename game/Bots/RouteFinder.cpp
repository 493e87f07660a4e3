#include "Bots/RouteFinder.h"

#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"

#include <vector>

namespace Bots {

namespace {
// A goal that moved further than this needs a new path.
constexpr float GOAL_MOVED = 0.25f;
// Off the path by more than this (pushed aside, slid along a wall): plan again.
constexpr float STRAY_DISTANCE = 1.5f;
constexpr double REPLAN_SECONDS = 1.0;

float GroundDistance(const Engine::Vector3& a, const Engine::Vector3& b) {
    return glm::length(Engine::Vector2(a.x - b.x, a.z - b.z));
}

// Distance on the ground from p to the segment a-b.
float SegmentDistance(const Engine::Vector3& p, const Engine::Vector3& a, const Engine::Vector3& b) {
    const Engine::Vector2 ab(b.x - a.x, b.z - a.z);
    const Engine::Vector2 ap(p.x - a.x, p.z - a.z);
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 0.0f ? Engine::Math::Clamp01(glm::dot(ap, ab) / length2) : 0.0f;
    return glm::length(ap - ab * t);
}
} // namespace

void RouteFinder::WidenCorners() {
    std::vector<Engine::Vector3>& corners = m_Path.corners;
    if (corners.size() < 3)
        return;
    Engine::Vector3 previous = corners[0];
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        const Engine::Vector3 corner = corners[i];
        const Engine::Vector2 in(corner.x - previous.x, corner.z - previous.z);
        const Engine::Vector2 out(corners[i + 1].x - corner.x, corners[i + 1].z - corner.z);
        previous = corner;
        if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f)
            continue;
        // The path bends towards what it goes round; step the other way.
        const Engine::Vector2 bend = glm::normalize(out) - glm::normalize(in);
        if (glm::length(bend) < 0.1f)
            continue;
        const Engine::Vector2 away = -glm::normalize(bend) * CORNER_CLEARANCE;
        corners[i] = Engine::Vector3(corner.x + away.x, corner.y, corner.z + away.y);
    }
}

void RouteFinder::Reset() {
    m_Planned = false;
    m_HasPath = false;
    m_Path.Clear();
    m_Corner = 0;
}

bool RouteFinder::NeedsPlan(const Engine::Vector3& from, const Engine::Vector3& goal, double now,
                            const Engine::NavMeshData* mesh) const {
    if (!m_Planned || mesh != m_Mesh || now - m_PlannedAt >= REPLAN_SECONDS)
        return true;
    if (GroundDistance(goal, m_Goal) > GOAL_MOVED)
        return true;
    if (m_HasPath && m_Corner > 0 && m_Corner < m_Path.corners.size())
        return SegmentDistance(from, m_Path.corners[m_Corner - 1], m_Path.corners[m_Corner]) > STRAY_DISTANCE;
    return false;
}

Engine::Vector3 RouteFinder::NextPoint(const Engine::Vector3& from, const Engine::Vector3& goal, double now) {
    Engine::NavigationSystem* navigation =
        Engine::World::HasCurrent() ? Engine::World::Current().FindSystem<Engine::NavigationSystem>()
                                    : nullptr;
    const Engine::NavMeshData* mesh = navigation ? navigation->NavMesh().get() : nullptr;
    if (!mesh)
        return goal;
    if (NeedsPlan(from, goal, now, mesh)) {
        m_Planned = true;
        m_Mesh = mesh;
        m_Goal = goal;
        m_PlannedAt = now;
        m_HasPath = navigation->Query().CalculatePath(from, goal, m_Path) && m_Path.corners.size() >= 2;
        if (m_HasPath)
            WidenCorners();
        m_Corner = 1;
    }
    if (!m_HasPath)
        return goal;
    while (m_Corner < m_Path.corners.size() &&
           GroundDistance(from, m_Path.corners[m_Corner]) < REACH_DISTANCE)
        ++m_Corner;
    // The last corner of a full path is the goal snapped onto the surface: head for the goal
    // itself. A partial path is walked to its end, then straight on.
    const size_t last = m_Path.corners.size() - 1;
    if (m_Corner > last || (m_Corner == last && m_Path.status == Engine::NavMeshPathStatus::PathComplete))
        return goal;
    return m_Path.corners[m_Corner];
}

} // namespace Bots
