#pragma once
// A built Detour nav mesh and what it was built with. Immutable once built; shared by the query
// and the crowd so that a rebuild can swap it while they still hold the old one.
#include "engine/math/Math.h"
#include "engine/navigation/NavMeshBuildSettings.h"

#include <memory>
#include <vector>

class dtNavMesh;

namespace Engine {

// What a mesh was built from, tile by tile, so that the next build redoes only the tiles whose
// input changed. Filled and read by NavMeshBuilder only.
struct NavMeshBuildRecord {
    std::vector<float> grid;               // settings, origin, height range and tile counts
    std::vector<std::vector<float>> tiles; // per tile (x + z * tiles across): what it rasterised
    int tilesX = 0;
};

class NavMeshData {
public:
    // Takes ownership of a Detour mesh made by NavMeshBuilder.
    NavMeshData(dtNavMesh* mesh, const NavMeshBuildSettings& settings, const Vector3& boundsMin,
                const Vector3& boundsMax);
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    const NavMeshBuildSettings& Settings() const { return m_Settings; }
    // Bounds of the input ground the mesh was built from.
    Vector3 BoundsMin() const { return m_BoundsMin; }
    Vector3 BoundsMax() const { return m_BoundsMax; }
    int TileCount() const;
    int PolygonCount() const;
    // The walkable surface as a triangle list, three points per triangle (debug drawing).
    void GetTriangles(std::vector<Vector3>& out) const;

    // The backend mesh, for the query and the crowd.
    dtNavMesh* DetourMesh() const { return m_Mesh; }

    const NavMeshBuildRecord& BuildRecord() const { return m_Record; }
    void SetBuildRecord(NavMeshBuildRecord record) { m_Record = std::move(record); }
    // Tiles the build that made this mesh ran Recast for (the others were taken over as they were).
    int RebuiltTileCount() const { return m_RebuiltTiles; }
    void SetRebuiltTileCount(int count) { m_RebuiltTiles = count; }

private:
    dtNavMesh* m_Mesh = nullptr;
    NavMeshBuildSettings m_Settings;
    Vector3 m_BoundsMin{0.0f};
    Vector3 m_BoundsMax{0.0f};
    NavMeshBuildRecord m_Record;
    int m_RebuiltTiles = 0;
};

} // namespace Engine
