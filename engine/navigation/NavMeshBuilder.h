#pragma once
// Builds a Detour nav mesh at run time (Recast) from walkable ground and obstacle boxes. Ground
// steeper than the agent's max slope is left out; obstacles are solid and carve their footprint,
// widened by the agent radius, out of whatever ground lies under them.
#include "engine/math/Math.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshData.h"

#include <memory>
#include <span>
#include <vector>

namespace Engine {

// A box in world space: centre, full size along its own axes, rotation.
struct NavMeshBox {
    Vector3 center{0.0f};
    Vector3 size{1.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class NavMeshBuilder {
public:
    const NavMeshBuildSettings& Settings() const { return m_Settings; }
    void SetSettings(const NavMeshBuildSettings& settings) { m_Settings = settings; }

    // Forgets all input geometry (the settings stay).
    void Clear();
    // World-space triangles, three indices each, either winding.
    void AddGroundTriangles(std::span<const Vector3> vertices, std::span<const int> indices);
    // A block one can stand on: its top is walkable, its sides are walls.
    void AddGroundBox(const NavMeshBox& box);
    void AddObstacleBox(const NavMeshBox& box);

    int GroundTriangleCount() const { return static_cast<int>(m_GroundIndices.size() / 3); }
    int ObstacleCount() const { return static_cast<int>(m_Obstacles.size()); }

    // A new mesh, or nullptr and an error line saying why (the caller keeps its previous mesh).
    // Given the mesh built before, tiles whose input is the same are copied from it rather than
    // rebuilt: the result is the same mesh a full build makes, at the cost of the changed tiles.
    std::shared_ptr<NavMeshData> Build(const NavMeshData* previous = nullptr) const;

private:
    NavMeshBuildSettings m_Settings;
    std::vector<float> m_GroundVertices; // x, y, z
    std::vector<int> m_GroundIndices;
    std::vector<NavMeshBox> m_Obstacles;
};

} // namespace Engine
