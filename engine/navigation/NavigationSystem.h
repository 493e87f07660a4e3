#pragma once
// The world's navigation: the current nav mesh, a query on it, and the crowd that walks the
// NavMeshAgents. Steps the crowd after the behaviours' Update, with scaled time, then moves the
// agents' transforms.
#include "engine/core/System.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshQuery.h"

#include <memory>
#include <vector>

namespace Engine {

class NavMeshAgent;

class NavigationSystem : public System {
public:
    static constexpr int MAX_AGENTS = 256;

    NavigationSystem();

    // Builds a new mesh and moves the query and the crowd onto it; on failure the current mesh stays.
    bool Rebuild(const NavMeshBuilder& builder);
    // Swaps in a built mesh, or none (agents then wait where they are).
    void SetNavMesh(std::shared_ptr<const NavMeshData> mesh);
    const std::shared_ptr<const NavMeshData>& NavMesh() const { return m_Mesh; }
    bool HasNavMesh() const { return m_Mesh != nullptr; }

    NavMeshQuery& Query() { return m_Query; }
    NavCrowd& Crowd() { return m_Crowd; }

    void Update(float deltaTime) override;

private:
    friend class NavMeshAgent;
    int AddAgent(NavMeshAgent* agent, const Vector3& position, const NavAgentParams& params);
    void RemoveAgent(NavMeshAgent* agent, int id);

    std::shared_ptr<const NavMeshData> m_Mesh;
    NavMeshQuery m_Query;
    NavCrowd m_Crowd;
    std::vector<NavMeshAgent*> m_Agents; // in the order they joined
};

} // namespace Engine
