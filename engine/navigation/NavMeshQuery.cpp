/*
 * Answers position, path and reachability questions by running a Detour query over the current
 * mesh. A caller first has to set a mesh; until then the questions return false. World points are
 * snapped to a polygon first, and the path and reachability checks share one corridor search whose
 * last polygon tells whether the end was reached. The corridor and corner buffers belong to the
 * backend and are overwritten by later calls, so even the const methods must not run at the same
 * time on one object.
 */
#include "engine/navigation/NavMeshQuery.h"

#include "engine/core/Log.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

namespace Engine {

namespace {
constexpr int MAX_SEARCH_NODES = 4096;
constexpr int MAX_PATH_POLYGONS = 1024;
constexpr int MAX_CORNERS = 256;
} // namespace

// Owns the Detour query. Being defined here, it keeps the Detour headers out of the class header.
struct NavMeshQuery::Backend {
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // Scratch space reused by every call, so queries do not allocate.
    std::vector<dtPolyRef> polygons = std::vector<dtPolyRef>(MAX_PATH_POLYGONS);
    std::vector<float> corners = std::vector<float>(MAX_CORNERS * 3);

    Backend() : query(dtAllocNavMeshQuery()) {}
    ~Backend() { dtFreeNavMeshQuery(query); }

    // The polygon under or nearest to position within the extents, and the point on it.
    dtPolyRef Nearest(const Vector3& position, const Vector3& extents, Vector3& onMesh) const {
        // Detour can succeed without finding a polygon, leaving the reference 0, so both the
        // status and the reference are tested.
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(query->findNearestPoly(&position.x, &extents.x, &filter, &ref, nearest)) || !ref)
            return 0;
        onMesh = {nearest[0], nearest[1], nearest[2]};
        return ref;
    }

    // The polygons from start to end into `polygons`; complete when they reach the end's polygon.
    bool FindCorridor(const Vector3& start, const Vector3& end, const Vector3& extents, Vector3& from,
                      Vector3& to, int& count, bool& complete) {
        const dtPolyRef startRef = Nearest(start, extents, from);
        const dtPolyRef endRef = Nearest(end, extents, to);
        if (!startRef || !endRef)
            return false;
        count = 0;
        const dtStatus status = query->findPath(startRef, endRef, &from.x, &to.x, &filter, polygons.data(),
                                                &count, MAX_PATH_POLYGONS);
        if (dtStatusFailed(status) || count == 0)
            return false;
        // When the end cannot be reached, findPath still succeeds with a corridor to the polygon
        // nearest to it, so success alone does not mean complete. A corridor cut off at
        // MAX_PATH_POLYGONS also counts as incomplete.
        complete = polygons[count - 1] == endRef;
        return true;
    }
};

NavMeshQuery::NavMeshQuery() : m_Backend(std::make_unique<Backend>()) {}

// Defined here because unique_ptr needs the complete Backend type to delete it.
NavMeshQuery::~NavMeshQuery() = default;

bool NavMeshQuery::SetNavMesh(std::shared_ptr<const NavMeshData> mesh) {
    // Cleared first, so after a null mesh or a failed init the other methods stop at their m_Mesh
    // check and never use what the Detour query still points to.
    m_Mesh = nullptr;
    if (!mesh)
        return true;
    if (dtStatusFailed(m_Backend->query->init(mesh->DetourMesh(), MAX_SEARCH_NODES))) {
        Log::Error("NavMeshQuery: Detour could not set up a query on the nav mesh");
        return false;
    }
    // The Detour query keeps only a raw pointer, so this reference keeps its mesh alive.
    m_Mesh = std::move(mesh);
    return true;
}

bool NavMeshQuery::SamplePosition(const Vector3& position, float maxDistance, Vector3& hit) const {
    // Written as a negated comparison so that NaN is refused along with negative distances.
    if (!m_Mesh || !(maxDistance >= 0.0f))
        return false;
    Vector3 onMesh;
    if (!m_Backend->Nearest(position, Vector3(maxDistance), onMesh))
        return false;
    // The search covers a box, not a sphere: with maxDistance 1, a point offset by (0.9, 0, 0.9)
    // is inside the box but about 1.27 away, and is rejected here.
    if (Math::Distance(onMesh, position) > maxDistance)
        return false;
    hit = onMesh;
    return true;
}

bool NavMeshQuery::CalculatePath(const Vector3& start, const Vector3& end, NavMeshPath& path) const {
    // Clearing first means every failure below leaves an empty path marked PathInvalid.
    path.Clear();
    if (!m_Mesh)
        return false;
    Backend& b = *m_Backend;
    Vector3 from, to;
    int polygonCount = 0;
    bool complete = false;
    if (!b.FindCorridor(start, end, m_SearchExtents, from, to, polygonCount, complete))
        return false;
    // A partial path ends at the point of its last polygon closest to the requested end.
    Vector3 last = to;
    if (!complete &&
        dtStatusFailed(b.query->closestPointOnPoly(b.polygons[polygonCount - 1], &to.x, &last.x, nullptr)))
        return false;

    int cornerCount = 0;
    if (dtStatusFailed(b.query->findStraightPath(&from.x, &last.x, b.polygons.data(), polygonCount,
                                                 b.corners.data(), nullptr, nullptr, &cornerCount,
                                                 MAX_CORNERS)))
        return false;
    path.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.corners.emplace_back(b.corners[i * 3], b.corners[i * 3 + 1], b.corners[i * 3 + 2]);
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

bool NavMeshQuery::IsReachable(const Vector3& from, const Vector3& to) const {
    if (!m_Mesh)
        return false;
    Vector3 start, end;
    int polygonCount = 0;
    bool complete = false;
    return m_Backend->FindCorridor(from, to, m_SearchExtents, start, end, polygonCount, complete) && complete;
}

bool NavMeshQuery::NearestReachablePoint(const Vector3& from, const Vector3& target, Vector3& nearest) const {
    if (!m_Mesh)
        return false;
    Backend& b = *m_Backend;
    Vector3 start;
    const dtPolyRef startRef = b.Nearest(from, m_SearchExtents, start);
    if (!startRef)
        return false;
    // Every polygon connected to the start's (the search is bounded by the node pool, which
    // holds more polygons than a stage has).
    std::vector<dtPolyRef> reached(MAX_SEARCH_NODES);
    int count = 0;
    constexpr float EVERYWHERE = 1.0e6f;
    if (dtStatusFailed(b.query->findPolysAroundCircle(startRef, &start.x, EVERYWHERE, &b.filter,
                                                      reached.data(), nullptr, nullptr, &count,
                                                      MAX_SEARCH_NODES)) ||
        count == 0)
        return false;
    // Negative means no candidate yet, as distances are never below zero; if it stays so, the
    // result is false and nearest is untouched.
    float best = -1.0f;
    for (int i = 0; i < count; ++i) {
        Vector3 onPolygon;
        if (dtStatusFailed(b.query->closestPointOnPoly(reached[static_cast<size_t>(i)], &target.x,
                                                       &onPolygon.x, nullptr)))
            continue;
        const float d = Math::Distance(onPolygon, target);
        if (best < 0.0f || d < best) {
            best = d;
            nearest = onPolygon;
        }
    }
    return best >= 0.0f;
}

} // namespace Engine
