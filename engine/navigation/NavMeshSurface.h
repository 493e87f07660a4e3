#pragma once
// Bakes the world's nav mesh at run time from the active scene objects tagged with
// NavMeshSourceTag, for one agent size, and hands it to the navigation system.
#include "engine/core/Component.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>

namespace Engine {

class NavMeshSurface : public Component {
    ENGINE_COMPONENT(NavMeshSurface)
public:
    // Rebuilds from the sources as they are now; false (with an error line) keeps the previous mesh.
    bool BuildNavMesh();
    // The mesh this surface built last, if any.
    const std::shared_ptr<const NavMeshData>& GetNavMeshData() const { return m_Data; }

    NavMeshBuildSettings Settings() const;
    void SetSettings(const NavMeshBuildSettings& settings);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_CellSize = 0.2f;
    float m_CellHeight = 0.1f;
    float m_AgentRadius = 0.5f;
    float m_AgentHeight = 2.0f;
    float m_AgentMaxClimb = 0.4f;
    float m_AgentMaxSlope = 45.0f;
    int m_TileSize = 128;

    std::shared_ptr<const NavMeshData> m_Data;
};

} // namespace Engine
