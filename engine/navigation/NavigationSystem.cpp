/*
 * Keeps the query and the crowd on one shared mesh and steps the agents around the crowd: every
 * agent prepares, the crowd moves, then every agent takes up the result.
 */
#include "engine/navigation/NavigationSystem.h"

#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>

namespace Engine {

NavigationSystem::NavigationSystem() : m_Crowd(MAX_AGENTS) {
    m_Agents.reserve(MAX_AGENTS);
}

bool NavigationSystem::Rebuild(const NavMeshBuilder& builder) {
    std::shared_ptr<NavMeshData> mesh = builder.Build();
    if (!mesh)
        return false;
    SetNavMesh(std::move(mesh));
    return true;
}

void NavigationSystem::SetNavMesh(std::shared_ptr<const NavMeshData> mesh) {
    m_Mesh = std::move(mesh);
    m_Query.SetNavMesh(m_Mesh);
    m_Crowd.SetNavMesh(m_Mesh);
}

int NavigationSystem::AddAgent(NavMeshAgent* agent, const Vector3& position, const NavAgentParams& params) {
    const int id = m_Crowd.AddAgent(position, params);
    // A negative id means the crowd took no agent; it is then not listed, so Update does not call
    // it.
    if (id >= 0)
        m_Agents.push_back(agent);
    return id;
}

void NavigationSystem::RemoveAgent(NavMeshAgent* agent, int id) {
    m_Crowd.RemoveAgent(id);
    std::erase(m_Agents, agent);
}

void NavigationSystem::Update(float deltaTime) {
    // Without a mesh the agents get neither call, so they stay put.
    if (m_Agents.empty() || !m_Mesh)
        return;
    for (NavMeshAgent* agent : m_Agents)
        agent->BeforeCrowdStep();
    m_Crowd.Update(deltaTime);
    for (NavMeshAgent* agent : m_Agents)
        agent->AfterCrowdStep(deltaTime);
}

} // namespace Engine
