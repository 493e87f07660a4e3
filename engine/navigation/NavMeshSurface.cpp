/*
 * Gathers the tagged boxes in the world, builds a nav mesh from them and installs it in the
 * navigation system. The surface keeps a shared reference to its last good mesh, which feeds the
 * next build and stays in place if that build fails. Enabling and disabling the component offers
 * or withdraws that mesh without building anything, and changed settings take effect at the next
 * BuildNavMesh call.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshSourceTag.h"
#include "engine/navigation/NavigationSystem.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(NavMeshSurface) {
    fields.Add("m_CellSize", &NavMeshSurface::m_CellSize);
    fields.Add("m_CellHeight", &NavMeshSurface::m_CellHeight);
    fields.Add("m_AgentRadius", &NavMeshSurface::m_AgentRadius);
    fields.Add("m_AgentHeight", &NavMeshSurface::m_AgentHeight);
    fields.Add("m_AgentMaxClimb", &NavMeshSurface::m_AgentMaxClimb);
    fields.Add("m_AgentMaxSlope", &NavMeshSurface::m_AgentMaxSlope);
    fields.Add("m_TileSize", &NavMeshSurface::m_TileSize);
}

NavMeshBuildSettings NavMeshSurface::Settings() const {
    NavMeshBuildSettings s;
    s.cellSize = m_CellSize;
    s.cellHeight = m_CellHeight;
    s.agentRadius = m_AgentRadius;
    s.agentHeight = m_AgentHeight;
    s.agentMaxClimb = m_AgentMaxClimb;
    s.agentMaxSlope = m_AgentMaxSlope;
    s.tileSize = m_TileSize;
    return s;
}

void NavMeshSurface::SetSettings(const NavMeshBuildSettings& s) {
    m_CellSize = s.cellSize;
    m_CellHeight = s.cellHeight;
    m_AgentRadius = s.agentRadius;
    m_AgentHeight = s.agentHeight;
    m_AgentMaxClimb = s.agentMaxClimb;
    m_AgentMaxSlope = s.agentMaxSlope;
    m_TileSize = s.tileSize;
}

bool NavMeshSurface::BuildNavMesh() {
    NavMeshBuilder builder;
    builder.SetSettings(Settings());
    for (NavMeshSourceTag* tag : World::Current().FindObjectsOfType<NavMeshSourceTag>()) {
        const SceneObject* owner = tag->GetSceneObject();
        // A source already marked for destruction is left out, so a rebuild needn't wait until the
        // object is gone.
        if (tag->IsEnabled() && owner->ActiveInHierarchy() && !owner->IsDestroyRequested())
            tag->AddTo(builder);
    }
    // Only the tiles whose sources changed since the last build are rebuilt.
    std::shared_ptr<NavMeshData> mesh = builder.Build(m_Data.get());
    if (!mesh) {
        Log::Error("NavMeshSurface on '{}': nav mesh not rebuilt; the previous one stays",
                   GetSceneObject()->Name());
        return false;
    }
    m_Data = mesh;
    // A disabled surface keeps its new mesh to itself; OnEnable can install it later.
    if (IsActiveAndEnabled())
        World::Current().GetSystem<NavigationSystem>().SetNavMesh(m_Data);
    return true;
}

void NavMeshSurface::OnEnable() {
    NavigationSystem& system = World::Current().GetSystem<NavigationSystem>();
    // Enabling never displaces a mesh already in use, whereas a build on an active surface does.
    if (m_Data && !system.HasNavMesh())
        system.SetNavMesh(m_Data);
}

void NavMeshSurface::OnDisable() {
    // The world's mesh goes with the surface that made it (a scene unload leaves no stale mesh).
    NavigationSystem* system = World::Current().FindSystem<NavigationSystem>();
    // Another surface may have installed its mesh since, so only this surface's own is withdrawn.
    if (system && m_Data && system->NavMesh() == m_Data)
        system->SetNavMesh(nullptr);
}

} // namespace Engine
