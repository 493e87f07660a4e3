#pragma once
// Questions about one nav mesh: the nearest point on it, a path between two points, reachability.
// Start and end points may lie off the mesh by up to the search extents; they are snapped onto it.
#include "engine/math/Math.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshPath.h"

#include <memory>

namespace Engine {

class NavMeshQuery {
public:
    NavMeshQuery();
    ~NavMeshQuery();
    NavMeshQuery(const NavMeshQuery&) = delete;
    NavMeshQuery& operator=(const NavMeshQuery&) = delete;

    // Points the query at a mesh, or at none with nullptr.
    bool SetNavMesh(std::shared_ptr<const NavMeshData> mesh);
    const std::shared_ptr<const NavMeshData>& NavMesh() const { return m_Mesh; }

    // Half size of the box searched around a path's start and end for the mesh.
    Vector3 SearchExtents() const { return m_SearchExtents; }
    void SetSearchExtents(const Vector3& halfExtents) { m_SearchExtents = halfExtents; }

    // The point on the mesh nearest to position, if one lies within maxDistance.
    bool SamplePosition(const Vector3& position, float maxDistance, Vector3& hit) const;
    // The corner points from start to end; false (and PathInvalid) when either is off the mesh.
    bool CalculatePath(const Vector3& start, const Vector3& end, NavMeshPath& path) const;
    // Whether an agent at from can walk all the way to to.
    bool IsReachable(const Vector3& from, const Vector3& to) const;
    // Of all the mesh an agent at from can walk to, the point nearest to target (which may lie
    // anywhere, on another island or off the mesh); false when from is off the mesh.
    bool NearestReachablePoint(const Vector3& from, const Vector3& target, Vector3& nearest) const;

private:
    struct Backend;
    std::unique_ptr<Backend> m_Backend;
    std::shared_ptr<const NavMeshData> m_Mesh;
    Vector3 m_SearchExtents{2.0f, 4.0f, 2.0f};
};

} // namespace Engine
