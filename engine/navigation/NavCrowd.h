#pragma once
// Agents that walk the nav mesh towards their destinations and steer around each other
// (DetourCrowd). Agents are known by a stable id that survives nav mesh rebuilds: after a rebuild
// every agent is placed back where it stood and heads for the destination it had.
#include "engine/math/Math.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshPath.h"

#include <memory>
#include <vector>

namespace Engine {

struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;            // top speed, metres per second
    float acceleration = 8.0f;     // metres per second squared
    float stoppingDistance = 0.0f; // brakes once the path's end is this close
};

// How much work the crowd spends on each agent every step. The defaults are tuned for the town's
// walkers (tens of them, half a metre wide, walking at a stroll): Detour's own defaults sample 70
// candidate velocities per agent per step; 42 walk the same at this density (same speed, trips
// and arrivals; CrowdSettingsCompare in the benchmarks) for about two thirds of the cost. A
// smaller neighbour range saves little more and slows a dense crowd down.
struct NavCrowdSettings {
    // Candidate velocities: `divisions` directions on each of `rings` rings, refined `depth` times.
    int avoidanceDivisions = 7;
    int avoidanceRings = 2;
    int avoidanceDepth = 3;
    // Neighbours and walls are looked for this many agent radii around (radius at least 0.1 m).
    float neighbourRange = 12.0f;
    // How far ahead, in agent radii, a path is straightened where the agent can see along it.
    float pathOptimizationRange = 30.0f;
};

class NavCrowd {
public:
    explicit NavCrowd(int maxAgents = 128, float maxAgentRadius = 2.0f);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    const NavCrowdSettings& Settings() const { return m_Settings; }
    // Applies to every agent at once.
    void SetSettings(const NavCrowdSettings& settings);

    // Moves every agent onto the new mesh (nullptr: agents wait, keeping position and destination).
    bool SetNavMesh(std::shared_ptr<const NavMeshData> mesh);
    const std::shared_ptr<const NavMeshData>& NavMesh() const { return m_Mesh; }

    // A new agent's id, or -1 (and an error line) when the crowd is full.
    int AddAgent(const Vector3& position, const NavAgentParams& params);
    void RemoveAgent(int id);
    bool HasAgent(int id) const;
    int AgentCount() const { return m_AgentCount; }
    int MaxAgents() const { return m_MaxAgents; }

    const NavAgentParams& Params(int id) const;
    void SetParams(int id, const NavAgentParams& params);

    // Asks the agent to walk to target; the path is planned during a later Update. False when the
    // target is off the mesh or the agent is not on it (the destination is kept for a rebuild).
    bool SetDestination(int id, const Vector3& target);
    // The requested destination, or the agent's position when it has none.
    Vector3 Destination(int id) const;
    // Forgets the destination; the agent slows to a stop.
    void ResetPath(int id);
    // A stopped agent keeps its path but brakes.
    void SetStopped(int id, bool stopped);
    bool IsStopped(int id) const;
    // Puts the agent at position (snapped onto the mesh) without walking there.
    void Warp(int id, const Vector3& position);

    void Update(float deltaTime);

    Vector3 Position(int id) const;
    Vector3 Velocity(int id) const;
    // The velocity the agent steers for, after avoiding the others.
    Vector3 DesiredVelocity(int id) const;
    // Along the path to its end; infinity while a path is still being planned, 0 without one.
    float RemainingDistance(int id) const;
    bool HasPath(int id) const;
    bool PathPending(int id) const;
    NavMeshPathStatus PathStatus(int id) const;
    bool IsOnNavMesh(int id) const;

private:
    struct Agent {
        bool used = false;
        NavAgentParams params;
        Vector3 position{0.0f};
        Vector3 destination{0.0f};
        bool hasDestination = false;
        bool stopped = false;
        bool braking = false;
        int crowdIndex = -1; // index in the Detour crowd, -1 while there is no mesh
    };
    struct Backend;

    Agent* Find(int id);
    const Agent* Find(int id) const;
    void Bind(Agent& agent);
    bool RequestMove(Agent& agent);
    void ApplyParams(const Agent& agent);
    void StorePositions();
    void ApplyAvoidance();

    std::unique_ptr<Backend> m_Backend;
    std::shared_ptr<const NavMeshData> m_Mesh;
    std::vector<Agent> m_Agents; // slot index is the agent id
    int m_AgentCount = 0;
    int m_MaxAgents = 0;
    float m_MaxAgentRadius = 0.0f;
    NavCrowdSettings m_Settings;
};

} // namespace Engine
