/*
 * Turns ground triangles and obstacle boxes into a tiled Detour nav mesh. Input is checked as it
 * is added; Build then classifies the ground by slope, lays a tile grid over the ground's bounds
 * and runs the Recast stages for each tile, from voxels through regions and contours to polygons.
 * A tile whose recorded input and grid match those of the previous mesh is copied instead of
 * built. Tile data stays in plain buffers until the Detour mesh takes them over, so a failure on
 * the way has to free them by hand.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include "engine/core/Log.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace Engine {

namespace {

// Polygon flag every walkable polygon carries, so the default query filter accepts it.
constexpr unsigned short WALKABLE_FLAG = 1;
// Detour's own limit per polygon; dtCreateNavMeshData refuses a mesh with a larger value.
constexpr int MAX_VERTS_PER_POLY = 6;

// Routes Recast's own complaints to the engine log.
class RecastContext : public rcContext {
public:
    // Logging is on so that doLog gets called, and Recast's timers are off because Build measures
    // its own time.
    RecastContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // The length is clamped before the cast, as a negative one would become a huge size_t.
        // Progress messages match neither branch and are dropped.
        std::string_view text(msg, static_cast<size_t>(std::max(len, 0)));
        if (category == RC_LOG_ERROR)
            Log::Error("NavMeshBuilder: Recast: {}", text);
        else if (category == RC_LOG_WARNING)
            Log::Warning("NavMeshBuilder: Recast: {}", text);
    }
};

// One overload per Recast type lets a single deleter serve them all, so each early return in
// BuildTile releases whatever stages it had reached.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T> using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Corner i has bit 0 for +x, bit 1 for +y, bit 2 for +z.
std::array<Vector3, 8> BoxCorners(const NavMeshBox& box) {
    std::array<Vector3, 8> corners;
    const Vector3 half = box.size * 0.5f;
    // For example, i = 5 has bits 0 and 2 set and gives the corner at +x, -y, +z. BOX_TRIANGLES
    // depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        Vector3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        corners[i] = box.center + box.rotation * local;
    }
    return corners;
}

// Two triangles per face, in the order -x, +x, -y, +y, -z, +z; the first pair uses corners 0, 2, 4
// and 6, the ones with bit 0 clear.
constexpr int BOX_TRIANGLES[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                      {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};

// Appends exactly 8 vertices, which is 24 floats, and 12 triangles. TileRecord and Build find
// obstacle o's corners at offset o * 24, so that count must not change without them. The base is
// taken before the corners go in, so that indices point at this box's own vertices.
void AppendBox(const NavMeshBox& box, std::vector<float>& vertices, std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size() / 3);
    for (const Vector3& c : BoxCorners(box)) {
        vertices.push_back(c.x);
        vertices.push_back(c.y);
        vertices.push_back(c.z);
    }
    for (const auto& tri : BOX_TRIANGLES)
        for (int k : tri)
            indices.push_back(base + k);
}

// An obstacle's outline on the ground plane and its height range.
struct Footprint {
    std::vector<float> vertices; // x, y, z per hull point
    float minY = 0.0f;
    float maxY = 0.0f;
};

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a, zero when the three are in line or two coincide.
float Cross2D(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull of the box corners seen from above, so tilted boxes carve their whole shadow.
Footprint BoxFootprint(const NavMeshBox& box) {
    const std::array<Vector3, 8> corners = BoxCorners(box);
    std::array<Vector2, 8> points;
    Footprint footprint;
    footprint.minY = std::numeric_limits<float>::max();
    footprint.maxY = std::numeric_limits<float>::lowest();
    for (int i = 0; i < 8; ++i) {
        points[i] = {corners[i].x, corners[i].z};
        footprint.minY = std::min(footprint.minY, corners[i].y);
        footprint.maxY = std::max(footprint.maxY, corners[i].y);
    }
    // The hull walk below needs the points ordered by x and then by y, which here holds world z.
    std::sort(points.begin(), points.end(),
              [](const Vector2& a, const Vector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::array<Vector2, 16> hull;
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        // Drops the last point while it does not make a strict left turn. Since zero counts as a
        // drop, the doubled points of an upright box, whose top and bottom corners coincide from
        // above, collapse into one.
        while (n >= 2 && Cross2D(hull[n - 2], hull[n - 1], points[i]) <= 0.0f)
            --n;
        hull[n++] = points[i];
    }
    // The way back along the other side starts at 6 because point 7 already ends the first chain.
    // The bound n + 1 keeps that chain from being popped.
    for (int i = 6, lower = n + 1; i >= 0; --i) {
        while (n >= lower && Cross2D(hull[n - 2], hull[n - 1], points[i]) <= 0.0f)
            --n;
        hull[n++] = points[i];
    }
    // The walk ends on the point it began with, so the last entry is left out: an upright box
    // leaves n at 5 and yields 4 outline points. A box that looks like a line from above yields
    // only 2.
    for (int i = 0; i < n - 1; ++i) {
        footprint.vertices.push_back(hull[i].x);
        footprint.vertices.push_back(footprint.minY);
        footprint.vertices.push_back(hull[i].y);
    }
    return footprint;
}

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Everything a tile build reads, prepared once per build.
struct BuildInput {
    NavMeshBuildSettings settings;
    rcConfig config{};
    float originX = 0.0f;
    float originZ = 0.0f;
    float minY = 0.0f;
    // Borrowed from the builder, not copied; they are valid for the length of one Build call.
    const std::vector<float>* groundVertices = nullptr;
    const std::vector<int>* groundIndices = nullptr;
    std::vector<unsigned char> groundAreas;
    std::vector<float> obstacleVertices;
    std::vector<int> obstacleIndices;
    std::vector<unsigned char> obstacleAreas;
    std::vector<Footprint> footprints;
};

// A plain handle without a destructor: data comes from Detour's allocator and has to be released
// with dtFree unless a mesh takes it over.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
};

// Empty is an ordinary outcome, a tile with nothing to walk on, and Build carries on past it;
// Failed aborts the whole build.
enum class TileResult { Built, Empty, Failed };

// Runs the Recast stages for one tile and fills out only when the result is Built, in which case
// the caller owns out.data. Here ty counts along world z, and maxY is the top that TileRecord
// found for this same tile.
TileResult BuildTile(rcContext& ctx, const BuildInput& in, int tx, int ty, float maxY, TileData& out) {
    rcConfig cfg = in.config;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The bounds reach past the tile by the border on each side, so erosion and regions near the
    // edge see what lies next door and neighbouring tiles line up. With the default settings a
    // tile is 25.6 m wide and the border 1.2 m, so tile 1 covers 24.4 m to 52.4 m from the origin.
    cfg.bmin[0] = in.originX + static_cast<float>(tx) * tileWorld - border;
    cfg.bmin[1] = in.minY;
    cfg.bmin[2] = in.originZ + static_cast<float>(ty) * tileWorld - border;
    cfg.bmax[0] = in.originX + static_cast<float>(tx + 1) * tileWorld + border;
    cfg.bmax[1] = maxY;
    cfg.bmax[2] = in.originZ + static_cast<float>(ty + 1) * tileWorld + border;

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return TileResult::Failed;
    // Ground first: a span keeps the area of whichever surface ends on top, so the solid
    // obstacles rasterised afterwards cover the ground under them.
    if (!rcRasterizeTriangles(&ctx, in.groundVertices->data(),
                              static_cast<int>(in.groundVertices->size() / 3), in.groundIndices->data(),
                              in.groundAreas.data(), static_cast<int>(in.groundIndices->size() / 3), *solid,
                              cfg.walkableClimb))
        return TileResult::Failed;
    if (!in.obstacleIndices.empty() &&
        !rcRasterizeTriangles(&ctx, in.obstacleVertices.data(),
                              static_cast<int>(in.obstacleVertices.size() / 3), in.obstacleIndices.data(),
                              in.obstacleAreas.data(), static_cast<int>(in.obstacleIndices.size() / 3),
                              *solid, cfg.walkableClimb))
        return TileResult::Failed;
    // These filters work on the solid spans and must run before the compact field is made from
    // them. The first can turn a low obstacle's top walkable again when it is within climbing
    // reach of the ground, which is why the footprints are marked further down as well.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return TileResult::Failed;
    // The compact field holds what the later stages need, so the voxels are released early to keep
    // peak memory down.
    solid.reset();
    // Low obstacles an agent could step over still carve; marking before erosion widens every
    // hole by the agent radius.
    for (const Footprint& f : in.footprints)
        rcMarkConvexPolyArea(&ctx, f.vertices.data(), static_cast<int>(f.vertices.size() / 3), f.minY,
                             f.maxY + cfg.ch, RC_NULL_AREA, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return TileResult::Failed;
    // The regions are grown from this distance field, so it has to be computed after erosion has
    // settled which cells are walkable and before rcBuildRegions.
    if (!rcBuildDistanceField(&ctx, *chf))
        return TileResult::Failed;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return TileResult::Failed;

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return TileResult::Failed;
    if (contours->nconts == 0)
        return TileResult::Empty;

    RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
        return TileResult::Failed;
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return TileResult::Failed;
    if (polys->npolys == 0 || polys->nverts == 0)
        return TileResult::Empty;
    // Vertex indices are 16 bits wide and 0xffff is reserved, so a tile must stay below that
    // count.
    if (polys->nverts >= 0xffff) {
        Log::Error(
            "NavMeshBuilder: tile {},{} has {} vertices, more than Detour takes; use a smaller tile size", tx,
            ty, polys->nverts);
        return TileResult::Failed;
    }
    // The default filter rejects a polygon whose flags are zero, so without this step no path
    // could enter the mesh.
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? WALKABLE_FLAG : 0;

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour wants these three in metres, so they come from the settings; the fields of the same
    // names in cfg are counted in voxels.
    params.walkableHeight = in.settings.agentHeight;
    params.walkableRadius = in.settings.agentRadius;
    params.walkableClimb = in.settings.agentMaxClimb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // The polygon mesh's bounds are used instead of cfg's because Recast has taken the border off
    // them; Detour needs those of the tile proper.
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        Log::Error("NavMeshBuilder: Detour refused the data of tile {},{}", tx, ty);
        return TileResult::Failed;
    }
    out.polygons = polys->npolys;
    return TileResult::Built;
}

// Everything a tile's build reads from the input: the ground triangles (corners and area) and
// the obstacle boxes whose outline on the ground overlaps the tile with its border, in input
// order. Two tiles with equal records build to the same data. maxY: the top of that input, so that
// a tile's height range is its own and a tall obstacle elsewhere leaves it as it is.
std::vector<float> TileRecord(const BuildInput& in, const std::vector<float>& obstacleBounds, int tx, int ty,
                              float& maxY) {
    const rcConfig& cfg = in.config;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The same bounds as in BuildTile. The two must stay in step, or a change inside the border
    // could go unnoticed and an outdated tile be reused.
    const float minX = in.originX + static_cast<float>(tx) * tileWorld - border;
    const float maxX = in.originX + static_cast<float>(tx + 1) * tileWorld + border;
    const float minZ = in.originZ + static_cast<float>(ty) * tileWorld - border;
    const float maxZ = in.originZ + static_cast<float>(ty + 1) * tileWorld + border;
    auto overlaps = [&](float x0, float x1, float z0, float z1) {
        // Touching counts as overlapping, so a shape that ends exactly on the edge is included.
        return x1 >= minX && x0 <= maxX && z1 >= minZ && z0 <= maxZ;
    };
    std::vector<float> record;
    // Starting from the lowest point of the whole input keeps the height range valid for a tile
    // that nothing overlaps.
    float top = in.minY;
    const std::vector<float>& v = *in.groundVertices;
    const std::vector<int>& idx = *in.groundIndices;
    for (size_t t = 0; t < in.groundAreas.size(); ++t) {
        const float* a = &v[static_cast<size_t>(idx[t * 3]) * 3];
        const float* b = &v[static_cast<size_t>(idx[t * 3 + 1]) * 3];
        const float* c = &v[static_cast<size_t>(idx[t * 3 + 2]) * 3];
        if (!overlaps(std::min({a[0], b[0], c[0]}), std::max({a[0], b[0], c[0]}),
                      std::min({a[2], b[2], c[2]}), std::max({a[2], b[2], c[2]})))
            continue;
        record.insert(record.end(), a, a + 3);
        record.insert(record.end(), b, b + 3);
        record.insert(record.end(), c, c + 3);
        top = std::max({top, a[1], b[1], c[1]});
        record.push_back(static_cast<float>(in.groundAreas[t]));
    }
    // Keeps a ground triangle from reading as an obstacle.
    record.push_back(-1.0f);
    for (size_t o = 0; o * 4 < obstacleBounds.size(); ++o) {
        const float* bounds = &obstacleBounds[o * 4];
        if (!overlaps(bounds[0], bounds[1], bounds[2], bounds[3]))
            continue;
        // The box's eight corners say all there is to it.
        record.insert(record.end(), in.obstacleVertices.begin() + static_cast<std::ptrdiff_t>(o * 24),
                      in.obstacleVertices.begin() + static_cast<std::ptrdiff_t>(o * 24 + 24));
        for (int k = 0; k < 8; ++k)
            top = std::max(top, in.obstacleVertices[o * 24 + static_cast<size_t>(k) * 3 + 1]);
    }
    // One voxel of headroom above the highest corner, so that the topmost surface lies inside the
    // height range.
    maxY = top + in.settings.cellHeight;
    return record;
}

// A copy of a tile of a built mesh, for another mesh to own.
bool CopyTile(const dtMeshTile* tile, TileData& out) {
    // Uses Detour's allocator because the new mesh will release the buffer with dtFree. On false
    // nothing is held and out.data is null.
    out.data = static_cast<unsigned char*>(dtAlloc(tile->dataSize, DT_ALLOC_PERM));
    if (!out.data)
        return false;
    std::memcpy(out.data, tile->data, static_cast<size_t>(tile->dataSize));
    out.size = tile->dataSize;
    out.polygons = tile->header->polyCount;
    return true;
}

// Why the settings cannot be built with, or empty when they can.
std::string CheckSettings(const NavMeshBuildSettings& s) {
    // The tests are written as negated comparisons so that NaN, for which every comparison is
    // false, is refused too.
    if (!(s.cellSize > 0.0f))
        return fmt::format("cell size must be positive (is {})", s.cellSize);
    if (!(s.cellHeight > 0.0f))
        return fmt::format("cell height must be positive (is {})", s.cellHeight);
    if (!(s.agentHeight > 0.0f))
        return fmt::format("agent height must be positive (is {})", s.agentHeight);
    if (!(s.agentRadius >= 0.0f))
        return fmt::format("agent radius must not be negative (is {})", s.agentRadius);
    if (!(s.agentMaxClimb >= 0.0f))
        return fmt::format("agent max climb must not be negative (is {})", s.agentMaxClimb);
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f))
        return fmt::format("agent max slope must be in [0, 90) degrees (is {})", s.agentMaxSlope);
    if (s.tileSize < 16)
        return fmt::format("tile size must be at least 16 cells (is {})", s.tileSize);
    return {};
}

} // namespace

// The settings are kept; only the geometry is dropped.
void NavMeshBuilder::Clear() {
    m_GroundVertices.clear();
    m_GroundIndices.clear();
    m_Obstacles.clear();
}

// All checks come before the first append, so a refused call leaves the ground collected so far
// untouched. Indices count from the start of the given span.
void NavMeshBuilder::AddGroundTriangles(std::span<const Vector3> vertices, std::span<const int> indices) {
    if (indices.size() % 3 != 0) {
        Log::Error("NavMeshBuilder: ground index count {} is not a multiple of 3; triangles ignored",
                   indices.size());
        return;
    }
    for (int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
            Log::Error("NavMeshBuilder: ground index {} is out of range ({} vertices); triangles ignored",
                       index, vertices.size());
            return;
        }
    }
    for (const Vector3& v : vertices) {
        if (!IsFinite(v)) {
            Log::Error("NavMeshBuilder: ground vertex is not a finite number; triangles ignored");
            return;
        }
    }
    // Shifts the caller's indices past the vertices already stored: with 8 of them in place, index
    // 2 is saved as 10.
    const int base = static_cast<int>(m_GroundVertices.size() / 3);
    for (const Vector3& v : vertices) {
        m_GroundVertices.push_back(v.x);
        m_GroundVertices.push_back(v.y);
        m_GroundVertices.push_back(v.z);
    }
    for (int index : indices)
        m_GroundIndices.push_back(base + index);
}

void NavMeshBuilder::AddGroundBox(const NavMeshBox& box) {
    if (!IsFinite(box.center) || !IsFinite(box.size)) {
        Log::Error("NavMeshBuilder: ground box is not finite; ignored");
        return;
    }
    AppendBox(box, m_GroundVertices, m_GroundIndices);
}

void NavMeshBuilder::AddObstacleBox(const NavMeshBox& box) {
    if (!IsFinite(box.center) || !IsFinite(box.size)) {
        Log::Error("NavMeshBuilder: obstacle box is not finite; ignored");
        return;
    }
    m_Obstacles.push_back(box);
}

// Returns null on failure, after logging why. The previous mesh is only read: tiles taken over
// from it are copied, so the result shares no tile data with it.
std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const NavMeshData* previous) const {
    const auto started = std::chrono::steady_clock::now();
    const NavMeshBuildSettings& s = m_Settings;
    if (std::string problem = CheckSettings(s); !problem.empty()) {
        Log::Error("NavMeshBuilder: build failed: {}", problem);
        return nullptr;
    }
    if (m_GroundIndices.empty()) {
        Log::Error("NavMeshBuilder: build failed: no ground geometry to walk on");
        return nullptr;
    }

    BuildInput in;
    in.settings = s;
    in.groundVertices = &m_GroundVertices;
    in.groundIndices = &m_GroundIndices;

    // Either winding counts: a triangle is walkable when its normal is within the slope of up or down.
    const float minUp = std::cos(s.agentMaxSlope * Math::Deg2Rad);
    const int triangleCount = GroundTriangleCount();
    in.groundAreas.resize(static_cast<size_t>(triangleCount));
    for (int t = 0; t < triangleCount; ++t) {
        Vector3 v[3];
        for (int k = 0; k < 3; ++k) {
            const float* p = &m_GroundVertices[static_cast<size_t>(m_GroundIndices[t * 3 + k]) * 3];
            v[k] = {p[0], p[1], p[2]};
        }
        const Vector3 normal = glm::cross(v[1] - v[0], v[2] - v[0]);
        const float length = glm::length(normal);
        // With a 45 degree limit minUp is about 0.707: a 30 degree slope has 0.866 and is
        // walkable, a 60 degree one has 0.5 and is not. The length test comes first so that a
        // triangle without area is not divided by zero; it counts as not walkable.
        const bool walkable = length > 1e-8f && std::fabs(normal.y) / length >= minUp;
        in.groundAreas[t] = walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
    }

    for (const NavMeshBox& box : m_Obstacles) {
        AppendBox(box, in.obstacleVertices, in.obstacleIndices);
        Footprint footprint = BoxFootprint(box);
        // Nine floats are three outline points, the least that encloses an area. A box seen
        // edge-on is left out here but is still rasterised through its triangles.
        if (footprint.vertices.size() >= 9)
            in.footprints.push_back(std::move(footprint));
    }
    in.obstacleAreas.assign(in.obstacleIndices.size() / 3, RC_NULL_AREA);

    // The ground decides the area covered; obstacles only lower the bottom of the height range
    // (each tile's top is its own).
    float groundMin[3], groundMax[3];
    rcCalcBounds(m_GroundVertices.data(), static_cast<int>(m_GroundVertices.size() / 3), groundMin,
                 groundMax);
    in.originX = groundMin[0];
    in.originZ = groundMin[2];
    // This base is shared by every tile and is part of the recorded grid, so an obstacle that
    // reaches deeper than anything before causes all tiles to be rebuilt.
    in.minY = groundMin[1];
    for (size_t i = 1; i < in.obstacleVertices.size(); i += 3)
        in.minY = std::min(in.minY, in.obstacleVertices[i]);

    int gridWidth = 0, gridHeight = 0;
    rcCalcGridSize(groundMin, groundMax, s.cellSize, &gridWidth, &gridHeight);
    if (gridWidth <= 0 || gridHeight <= 0) {
        Log::Error("NavMeshBuilder: build failed: the ground covers no area");
        return nullptr;
    }
    // Rounds up so that a partly filled last tile is kept: 300 cells at 128 per tile give 427 /
    // 128 = 3 tiles.
    const int tilesX = (gridWidth + s.tileSize - 1) / s.tileSize;
    const int tilesZ = (gridHeight + s.tileSize - 1) / s.tileSize;

    rcConfig& cfg = in.config;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Lengths become voxel counts, each rounded to the cautious side: headroom and radius up,
    // climb down. The defaults give 20 cells of height, 4 of climb and 3 of radius, the last from
    // 2.5.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Both areas are in cells and so scale with the cell size: at 0.2 m, 64 cells are 2.56 square
    // metres and 400 cells are 16. Regions below the first are dropped unless they reach the
    // tile's border, and those below the second are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = MAX_VERTS_PER_POLY;
    cfg.tileSize = s.tileSize;
    // The border has to exceed the agent radius, since erosion at the edge of the field is not
    // reliable that far in. The defaults give 3 + 3 = 6 cells, and so a field 140 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;

    // The grid every tile is built on; a tile is taken over from the previous mesh only when this
    // and the tile's own input are unchanged.
    NavMeshBuildRecord record;
    record.tilesX = tilesX;
    record.grid = {s.cellSize,
                   s.cellHeight,
                   s.agentRadius,
                   s.agentHeight,
                   s.agentMaxClimb,
                   s.agentMaxSlope,
                   static_cast<float>(s.tileSize),
                   in.originX,
                   in.originZ,
                   in.minY,
                   static_cast<float>(tilesX),
                   static_cast<float>(tilesZ)};
    const NavMeshBuildRecord* before = previous ? &previous->BuildRecord() : nullptr;
    // The comparison is exact, and the origin is part of it: ground added beyond the old minimum x
    // or z shifts every tile, so none can be reused.
    const bool sameGrid = before && before->grid == record.grid && previous->DetourMesh();
    std::vector<float> obstacleBounds; // min x, max x, min z, max z per obstacle
    obstacleBounds.reserve(m_Obstacles.size() * 4);
    for (size_t o = 0; o < m_Obstacles.size(); ++o) {
        float bounds[4] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                           std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
        for (int k = 0; k < 8; ++k) {
            const float* corner = &in.obstacleVertices[o * 24 + static_cast<size_t>(k) * 3];
            bounds[0] = std::min(bounds[0], corner[0]);
            bounds[1] = std::max(bounds[1], corner[0]);
            bounds[2] = std::min(bounds[2], corner[2]);
            bounds[3] = std::max(bounds[3], corner[2]);
        }
        obstacleBounds.insert(obstacleBounds.end(), bounds, bounds + 4);
    }
    record.tiles.reserve(static_cast<size_t>(tilesX * tilesZ));

    RecastContext ctx;
    int rebuilt = 0;
    std::vector<TileData> tiles;
    auto freeTiles = [&tiles] {
        for (TileData& t : tiles)
            dtFree(t.data);
        tiles.clear();
    };
    int maxPolygons = 0;
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            TileData tile;
            float maxY = 0.0f;
            // Recorded for empty and reused tiles as well, which keeps the position in
            // record.tiles equal to tx + tz * tilesX for the next build's lookup.
            record.tiles.push_back(TileRecord(in, obstacleBounds, tx, tz, maxY));
            const size_t index = static_cast<size_t>(tx + tz * tilesX);
            if (sameGrid && index < before->tiles.size() && before->tiles[index] == record.tiles.back()) {
                // Unchanged: an empty tile stays empty, a built one is copied.
                const dtMeshTile* old = previous->DetourMesh()->getTileAt(tx, tz, 0);
                if (!old || !old->header)
                    continue;
                // If the copy cannot be allocated, control falls through and the tile is built
                // afresh.
                if (CopyTile(old, tile)) {
                    tiles.push_back(tile);
                    maxPolygons = std::max(maxPolygons, tile.polygons);
                    continue;
                }
            }
            ++rebuilt;
            TileResult result = BuildTile(ctx, in, tx, tz, maxY, tile);
            if (result == TileResult::Failed) {
                Log::Error("NavMeshBuilder: build failed in tile {},{}", tx, tz);
                freeTiles();
                return nullptr;
            }
            if (result == TileResult::Built) {
                tiles.push_back(tile);
                maxPolygons = std::max(maxPolygons, tile.polygons);
            }
        }
    }
    if (tiles.empty()) {
        Log::Error("NavMeshBuilder: build failed: no walkable area left ({} ground triangles, {} obstacles)",
                   triangleCount, ObstacleCount());
        return nullptr;
    }

    dtNavMeshParams params{};
    params.orig[0] = groundMin[0];
    params.orig[1] = groundMin[1];
    params.orig[2] = groundMin[2];
    params.tileWidth = static_cast<float>(s.tileSize) * s.cellSize;
    params.tileHeight = static_cast<float>(s.tileSize) * s.cellSize;
    params.maxTiles = tilesX * tilesZ;
    // The largest count found in a single tile, not the total. Detour packs tile and polygon
    // numbers into one reference, so init can refuse when both are large.
    params.maxPolys = maxPolygons;
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        Log::Error(
            "NavMeshBuilder: build failed: {} tiles of up to {} polygons are more than Detour can number; "
            "use a larger cell or tile size",
            params.maxTiles, maxPolygons);
        dtFreeNavMesh(mesh);
        freeTiles();
        return nullptr;
    }
    auto data = std::make_shared<NavMeshData>(mesh, s, Vector3(groundMin[0], groundMin[1], groundMin[2]),
                                              Vector3(groundMax[0], groundMax[1], groundMax[2]));
    for (size_t i = 0; i < tiles.size(); ++i) {
        // With DT_TILE_FREE_DATA the mesh owns a buffer once addTile succeeds. If tile 2 of 5 is
        // refused, buffers 0 and 1 already belong to the mesh, so the loop below frees 2, 3 and 4.
        if (dtStatusFailed(mesh->addTile(tiles[i].data, tiles[i].size, DT_TILE_FREE_DATA, 0, nullptr))) {
            Log::Error("NavMeshBuilder: build failed: Detour did not take tile {}", i);
            for (size_t j = i; j < tiles.size(); ++j)
                dtFree(tiles[j].data);
            return nullptr;
        }
    }
    // Stored once all tiles are in place, so that this mesh can serve as the previous one in a
    // later Build.
    data->SetBuildRecord(std::move(record));
    data->SetRebuiltTileCount(rebuilt);
    Log::Info("NavMeshBuilder: built {} polygons in {} tiles ({} rebuilt) from {} ground triangles and {} "
              "obstacles in {:.2f} ms",
              data->PolygonCount(), tiles.size(), rebuilt, triangleCount, ObstacleCount(),
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    return data;
}

} // namespace Engine
