/*
 * Owns one Detour mesh from construction to destruction and reads it back as counts and triangles.
 * The readers walk the mesh's table of tile slots, whose size is a capacity, so they skip slots
 * that have no header.
 */
#include "engine/navigation/NavMeshData.h"

#include <DetourNavMesh.h>

namespace Engine {

NavMeshData::NavMeshData(dtNavMesh* mesh, const NavMeshBuildSettings& settings, const Vector3& boundsMin,
                         const Vector3& boundsMax)
    : m_Mesh(mesh), m_Settings(settings), m_BoundsMin(boundsMin), m_BoundsMax(boundsMax) {}

NavMeshData::~NavMeshData() {
    dtFreeNavMesh(m_Mesh);
}

int NavMeshData::TileCount() const {
    const dtNavMesh* mesh = m_Mesh;
    int count = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header)
            ++count;
    }
    return count;
}

int NavMeshData::PolygonCount() const {
    const dtNavMesh* mesh = m_Mesh;
    int count = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header)
            count += tile->header->polyCount;
    }
    return count;
}

void NavMeshData::GetTriangles(std::vector<Vector3>& out) const {
    out.clear();
    const dtNavMesh* mesh = m_Mesh;
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        if (!tile || !tile->header)
            continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are links between two points with no surface, and Detour keeps
            // detail meshes for ground polygons only, so p must not index detailMeshes for them.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
                continue;
            const dtPolyDetail& detail = tile->detailMeshes[p];
            for (int j = 0; j < detail.triCount; ++j) {
                // Each detail triangle takes four bytes: three corner indices and a flag byte.
                const unsigned char* tri = &tile->detailTris[(detail.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below vertCount name the polygon's own corners; higher ones continue
                    // into its extra detail vertices. With vertCount 5 and vertBase 20, index 6 is
                    // detail vertex 21, at float 63.
                    const float* v =
                        tri[k] < poly.vertCount
                            ? &tile->verts[poly.verts[tri[k]] * 3]
                            : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
                    out.emplace_back(v[0], v[1], v[2]);
                }
            }
        }
    }
}

} // namespace Engine
