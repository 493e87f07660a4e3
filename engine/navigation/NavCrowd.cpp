/*
 * Keeps a list of agents that outlives any one Detour crowd and ties them to the current crowd
 * through crowdIndex, which is -1 while an agent is not in one. SetNavMesh discards the crowd and
 * builds another, adding the agents again with their positions, parameters and destinations.
 * Setters change the stored agent, and queries prefer Detour's live agent, falling back to the
 * stored one or a neutral value. Update settles who brakes and then steps the crowd, and it is in
 * those steps that requested paths are planned and agents move.
 */
#include "engine/navigation/NavCrowd.h"

#include "engine/core/Log.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <limits>

namespace Engine {

namespace {

// Size of the corner buffer used by RemainingDistance; a path with more corners is measured only
// as far as the buffer reaches.
constexpr int MAX_PATH_CORNERS = 256;

dtCrowdAgentParams ToDetour(const NavAgentParams& p, bool braking, const NavCrowdSettings& settings) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.acceleration;
    // Braking keeps the path but lets the crowd decelerate the agent to a stop.
    d.maxSpeed = braking ? 0.0f : p.speed;
    // The floor keeps the ranges below from shrinking to nothing for a very thin agent: a radius
    // of 0.02 counts as 0.1, so a neighbour range of 10 still looks 1 unit around.
    const float reach = std::max(p.radius, 0.1f);
    d.collisionQueryRange = reach * settings.neighbourRange;
    d.pathOptimizationRange = reach * settings.pathOptimizationRange;
    d.separationWeight = 2.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Slot 0 is the one ApplyAvoidance fills in, and filter 0 below is the one RequestMove
    // searches with. Change them together.
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    d.userData = nullptr;
    return d;
}

// Negative values become zero, and height keeps a small positive minimum. Params returns these
// adjusted values, not the ones passed in.
NavAgentParams Sanitized(NavAgentParams p) {
    p.radius = std::max(p.radius, 0.0f);
    p.height = std::max(p.height, 0.01f);
    p.speed = std::max(p.speed, 0.0f);
    p.acceleration = std::max(p.acceleration, 0.0f);
    p.stoppingDistance = std::max(p.stoppingDistance, 0.0f);
    return p;
}

// The states a target goes through between the request and a finished path.
bool IsPending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The agent follows a corridor it can use: a planned one, or the old one while it is replanned.
bool FollowsPath(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_VALID || (IsPending(ag.targetState) && ag.targetReplan);
}

Vector3 ToVector(const float* v) {
    return {v[0], v[1], v[2]};
}

// Whether the end of the path is among the steering corners and within reach.
bool WithinStoppingDistance(const dtCrowdAgent& ag, float stoppingDistance) {
    if (stoppingDistance <= 0.0f || ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.ncorners == 0)
        return false;
    // Detour keeps just the next few corners, so without the end flag the last one is a turn on
    // the way and the goal is farther off.
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
        return false;
    // The length is summed along the corners, not straight to the goal: 0.3 to a turn and 0.4
    // beyond it make 0.7, which is within a stopping distance of 1 but not of 0.5.
    float distance = 0.0f;
    Vector3 previous = ToVector(ag.npos);
    for (int i = 0; i < ag.ncorners; ++i) {
        const Vector3 corner = ToVector(&ag.cornerVerts[i * 3]);
        distance += Math::Distance(previous, corner);
        previous = corner;
    }
    return distance <= stoppingDistance;
}

} // namespace

struct NavCrowd::Backend {
    dtCrowd* crowd = nullptr;
    // Scratch space reused between RemainingDistance calls to avoid allocating. Even const queries
    // write to it, so they must not run on several threads at once.
    std::vector<float> corners = std::vector<float>(MAX_PATH_CORNERS * 3);

    ~Backend() { dtFreeCrowd(crowd); }

    // Null while there is no crowd or the agent has no place in it; callers use that to choose
    // their fallback.
    const dtCrowdAgent* Get(const Agent& agent) const {
        return crowd && agent.crowdIndex >= 0 ? crowd->getAgent(agent.crowdIndex) : nullptr;
    }
};

NavCrowd::NavCrowd(int maxAgents, float maxAgentRadius)
    : m_Backend(std::make_unique<Backend>()), m_MaxAgents(std::max(maxAgents, 1)),
      m_MaxAgentRadius(std::max(maxAgentRadius, 0.1f)) {
    // The list never grows past m_MaxAgents, so pointers to agents stay valid when others are
    // added.
    m_Agents.reserve(static_cast<size_t>(m_MaxAgents));
}

// Defined here because the unique_ptr needs the complete Backend type to delete it.
NavCrowd::~NavCrowd() = default;

// An id is an index into m_Agents. Negative, too large and freed ids all give null, which the
// public methods treat as an unknown agent.
NavCrowd::Agent* NavCrowd::Find(int id) {
    if (id < 0 || id >= static_cast<int>(m_Agents.size()) || !m_Agents[id].used)
        return nullptr;
    return &m_Agents[id];
}

const NavCrowd::Agent* NavCrowd::Find(int id) const {
    return const_cast<NavCrowd*>(this)->Find(id);
}

// Copies the live positions back into the list, since they would be lost with the crowd.
void NavCrowd::StorePositions() {
    for (Agent& agent : m_Agents)
        if (const dtCrowdAgent* ag = agent.used ? m_Backend->Get(agent) : nullptr)
            agent.position = ToVector(ag->npos);
}

// A null mesh is a valid request that leaves the agents waiting without a crowd. If the crowd
// cannot be set up they are left in the same state, and the result is false.
bool NavCrowd::SetNavMesh(std::shared_ptr<const NavMeshData> mesh) {
    StorePositions();
    // The crowd points into the old mesh, so it is freed before m_Mesh lets go of that mesh.
    dtFreeCrowd(m_Backend->crowd);
    m_Backend->crowd = nullptr;
    m_Mesh = nullptr;
    for (Agent& agent : m_Agents) {
        agent.crowdIndex = -1;
        agent.braking = false;
    }
    if (!mesh)
        return true;

    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(m_MaxAgents, m_MaxAgentRadius, mesh->DetourMesh())) {
        Log::Error("NavCrowd: Detour could not set up a crowd of {} agents on the nav mesh", m_MaxAgents);
        dtFreeCrowd(crowd);
        return false;
    }
    m_Backend->crowd = crowd;
    // Detour keeps a plain pointer to the mesh; holding the shared pointer keeps it alive as long
    // as the crowd.
    m_Mesh = std::move(mesh);
    // Comes after the crowd is stored, because this and Bind both reach it through m_Backend.
    ApplyAvoidance();
    for (Agent& agent : m_Agents)
        if (agent.used)
            Bind(agent);
    return true;
}

void NavCrowd::SetSettings(const NavCrowdSettings& settings) {
    m_Settings = settings;
    // Detour's sampling pattern has fixed limits for divisions and rings, and the clamped values
    // also fit the unsigned char they are narrowed to in ApplyAvoidance.
    m_Settings.avoidanceDivisions = std::clamp(settings.avoidanceDivisions, 1, DT_MAX_PATTERN_DIVS);
    m_Settings.avoidanceRings = std::clamp(settings.avoidanceRings, 1, DT_MAX_PATTERN_RINGS);
    m_Settings.avoidanceDepth = std::clamp(settings.avoidanceDepth, 1, 10);
    m_Settings.neighbourRange = std::max(settings.neighbourRange, 1.0f);
    m_Settings.pathOptimizationRange = std::max(settings.pathOptimizationRange, 0.0f);
    if (!m_Backend->crowd)
        return;
    ApplyAvoidance();
    // The ranges are derived per agent from its radius, so each bound agent needs its parameters
    // sent again.
    for (const Agent& agent : m_Agents)
        if (agent.used)
            ApplyParams(agent);
}

void NavCrowd::ApplyAvoidance() {
    // Detour's own weights; only the sampling is ours.
    dtObstacleAvoidanceParams params = *m_Backend->crowd->getObstacleAvoidanceParams(0);
    params.adaptiveDivs = static_cast<unsigned char>(m_Settings.avoidanceDivisions);
    params.adaptiveRings = static_cast<unsigned char>(m_Settings.avoidanceRings);
    params.adaptiveDepth = static_cast<unsigned char>(m_Settings.avoidanceDepth);
    m_Backend->crowd->setObstacleAvoidanceParams(0, &params);
}

// Needs a crowd, and an agent that is not in it yet. Puts the agent at its stored position and
// asks again for its destination, if it has one.
void NavCrowd::Bind(Agent& agent) {
    dtCrowd* crowd = m_Backend->crowd;
    // Set before the parameters are built, so a stopped agent enters with a top speed of zero
    // instead of moving for a step.
    agent.braking = agent.stopped;
    const dtCrowdAgentParams params = ToDetour(agent.params, agent.braking, m_Settings);
    agent.crowdIndex = crowd->addAgent(&agent.position.x, &params);
    if (agent.crowdIndex < 0)
        return;
    dtCrowdAgent* ag = crowd->getEditableAgent(agent.crowdIndex);
    // Off the mesh the agent stays put where it was, rather than at a made-up point.
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
        ag->npos[0] = agent.position.x;
        ag->npos[1] = agent.position.y;
        ag->npos[2] = agent.position.z;
    }
    if (agent.hasDestination)
        RequestMove(agent);
}

// Needs a crowd and a bound agent, which the callers check. True means that Detour took the
// request, not that a path exists; PathPending and PathStatus tell how the planning goes.
bool NavCrowd::RequestMove(Agent& agent) {
    dtCrowd* crowd = m_Backend->crowd;
    const dtCrowdAgent* ag = crowd->getAgent(agent.crowdIndex);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
        Log::Warning("NavCrowd: agent at ({}, {}, {}) is not on the nav mesh; it cannot walk",
                     agent.position.x, agent.position.y, agent.position.z);
        return false;
    }
    dtPolyRef ref = 0;
    float nearest[3];
    crowd->getNavMeshQuery()->findNearestPoly(&agent.destination.x, crowd->getQueryHalfExtents(),
                                              crowd->getFilter(0), &ref, nearest);
    if (!ref) {
        // Nothing walkable lies near the destination. The old target is dropped so the agent does
        // not keep walking to it, but the destination stays stored and is tried again at the next
        // Bind.
        crowd->resetMoveTarget(agent.crowdIndex);
        return false;
    }
    // The target is the nearest point on the mesh, which can differ from the stored destination.
    return crowd->requestMoveTarget(agent.crowdIndex, ref, nearest);
}

void NavCrowd::ApplyParams(const Agent& agent) {
    if (m_Backend->crowd && agent.crowdIndex >= 0) {
        const dtCrowdAgentParams params = ToDetour(agent.params, agent.braking, m_Settings);
        m_Backend->crowd->updateAgentParameters(agent.crowdIndex, &params);
    }
}

int NavCrowd::AddAgent(const Vector3& position, const NavAgentParams& params) {
    if (m_AgentCount >= m_MaxAgents) {
        Log::Error("NavCrowd: the crowd is full ({} agents); agent not added", m_MaxAgents);
        return -1;
    }
    // Takes the lowest free slot: with 0, 1 and 2 in use and 1 removed, the next agent gets id 1.
    // An id kept after removal can therefore come to name another agent.
    int id = 0;
    while (id < static_cast<int>(m_Agents.size()) && m_Agents[id].used)
        ++id;
    if (id == static_cast<int>(m_Agents.size()))
        m_Agents.emplace_back();
    Agent& agent = m_Agents[id];
    // Clears whatever the slot's earlier agent left behind, such as a destination.
    agent = Agent{};
    agent.used = true;
    agent.params = Sanitized(params);
    agent.position = position;
    ++m_AgentCount;
    if (m_Backend->crowd)
        Bind(agent);
    return id;
}

void NavCrowd::RemoveAgent(int id) {
    Agent* agent = Find(id);
    if (!agent)
        return;
    if (m_Backend->crowd && agent->crowdIndex >= 0)
        m_Backend->crowd->removeAgent(agent->crowdIndex);
    *agent = Agent{};
    // The slot stays in the list, unused, so the ids of the other agents do not shift.
    --m_AgentCount;
}

bool NavCrowd::HasAgent(int id) const {
    return Find(id) != nullptr;
}

// The reference points into the agent's slot and so shows later changes; an unknown id gets shared
// defaults.
const NavAgentParams& NavCrowd::Params(int id) const {
    static const NavAgentParams none;
    const Agent* agent = Find(id);
    return agent ? agent->params : none;
}

void NavCrowd::SetParams(int id, const NavAgentParams& params) {
    if (Agent* agent = Find(id)) {
        agent->params = Sanitized(params);
        // The current braking state goes into the parameters too, so a new speed does not set a
        // braking agent moving.
        ApplyParams(*agent);
    }
}

bool NavCrowd::SetDestination(int id, const Vector3& target) {
    Agent* agent = Find(id);
    if (!agent)
        return false;
    // Stored even when there is no crowd and the result is false, so that the agent sets off once
    // a mesh is set.
    agent->destination = target;
    agent->hasDestination = true;
    if (!m_Backend->crowd || agent->crowdIndex < 0)
        return false;
    return RequestMove(*agent);
}

Vector3 NavCrowd::Destination(int id) const {
    const Agent* agent = Find(id);
    if (!agent)
        return Vector3(0.0f);
    return agent->hasDestination ? agent->destination : Position(id);
}

void NavCrowd::ResetPath(int id) {
    Agent* agent = Find(id);
    if (!agent)
        return;
    // Without this the agent would head for its old destination again after a warp or a change of
    // mesh.
    agent->hasDestination = false;
    if (m_Backend->crowd && agent->crowdIndex >= 0)
        m_Backend->crowd->resetMoveTarget(agent->crowdIndex);
}

// Takes effect in the next Update, which compares it with braking. The path is kept, so the agent
// can go on from where it stopped.
void NavCrowd::SetStopped(int id, bool stopped) {
    if (Agent* agent = Find(id))
        agent->stopped = stopped;
}

bool NavCrowd::IsStopped(int id) const {
    const Agent* agent = Find(id);
    return agent && agent->stopped;
}

void NavCrowd::Warp(int id, const Vector3& position) {
    Agent* agent = Find(id);
    if (!agent)
        return;
    agent->position = position;
    if (m_Backend->crowd && agent->crowdIndex >= 0) {
        // Removing and adding again discards the old corridor and velocity; Bind then plans to the
        // destination from the new place.
        m_Backend->crowd->removeAgent(agent->crowdIndex);
        Bind(*agent);
    }
}

void NavCrowd::Update(float deltaTime) {
    dtCrowd* crowd = m_Backend->crowd;
    // Written this way round so that NaN is turned away along with zero and negative steps.
    if (!crowd || !(deltaTime > 0.0f))
        return;
    for (Agent& agent : m_Agents) {
        const dtCrowdAgent* ag = agent.used ? m_Backend->Get(agent) : nullptr;
        if (!ag)
            continue;
        // The corners come from the previous step, so an agent begins to brake in the first Update
        // after it has come within reach.
        const bool brake = agent.stopped || WithinStoppingDistance(*ag, agent.params.stoppingDistance);
        // Parameters are sent only when the state flips. The agent is released again when neither
        // reason holds, for example after a new, farther destination.
        if (brake != agent.braking) {
            agent.braking = brake;
            ApplyParams(agent);
        }
    }
    crowd->update(deltaTime, nullptr);
}

Vector3 NavCrowd::Position(int id) const {
    const Agent* agent = Find(id);
    if (!agent)
        return Vector3(0.0f);
    const dtCrowdAgent* ag = m_Backend->Get(*agent);
    // Without a live agent this is the place last stored by AddAgent, Warp or SetNavMesh.
    return ag ? ToVector(ag->npos) : agent->position;
}

Vector3 NavCrowd::Velocity(int id) const {
    const Agent* agent = Find(id);
    const dtCrowdAgent* ag = agent ? m_Backend->Get(*agent) : nullptr;
    return ag ? ToVector(ag->vel) : Vector3(0.0f);
}

Vector3 NavCrowd::DesiredVelocity(int id) const {
    const Agent* agent = Find(id);
    const dtCrowdAgent* ag = agent ? m_Backend->Get(*agent) : nullptr;
    // nvel is the velocity chosen after obstacle avoidance, which the actual one approaches within
    // the acceleration limit.
    return ag ? ToVector(ag->nvel) : Vector3(0.0f);
}

float NavCrowd::RemainingDistance(int id) const {
    const Agent* agent = Find(id);
    if (!agent)
        return 0.0f;
    const dtCrowdAgent* ag = m_Backend->Get(*agent);
    // Infinity means that there is a destination but no usable path yet, so a check for a small
    // distance does not take a waiting agent for one that has arrived.
    if (!ag || !FollowsPath(*ag))
        return agent->hasDestination ? std::numeric_limits<float>::infinity() : 0.0f;
    const dtPathCorridor& corridor = ag->corridor;
    int count = 0;
    std::vector<float>& corners = m_Backend->corners;
    if (dtStatusFailed(m_Backend->crowd->getNavMeshQuery()->findStraightPath(
            ag->npos, corridor.getTarget(), corridor.getPath(), corridor.getPathCount(), corners.data(),
            nullptr, nullptr, &count, MAX_PATH_CORNERS)))
        return std::numeric_limits<float>::infinity();
    float distance = 0.0f;
    for (int i = 1; i < count; ++i)
        distance += Math::Distance(ToVector(&corners[(i - 1) * 3]), ToVector(&corners[i * 3]));
    return distance;
}

bool NavCrowd::HasPath(int id) const {
    const Agent* agent = Find(id);
    const dtCrowdAgent* ag = agent ? m_Backend->Get(*agent) : nullptr;
    // Can be true together with PathPending, while an old path is followed during replanning.
    return ag && FollowsPath(*ag);
}

bool NavCrowd::PathPending(int id) const {
    const Agent* agent = Find(id);
    const dtCrowdAgent* ag = agent ? m_Backend->Get(*agent) : nullptr;
    return ag && IsPending(ag->targetState);
}

NavMeshPathStatus NavCrowd::PathStatus(int id) const {
    const Agent* agent = Find(id);
    const dtCrowdAgent* ag = agent ? m_Backend->Get(*agent) : nullptr;
    if (!ag || !FollowsPath(*ag))
        return NavMeshPathStatus::PathInvalid;
    // A corridor that ends on another polygon than the target's gets as near as it can without
    // reaching it.
    return ag->corridor.getLastPoly() == ag->targetRef ? NavMeshPathStatus::PathComplete
                                                       : NavMeshPathStatus::PathPartial;
}

bool NavCrowd::IsOnNavMesh(int id) const {
    const Agent* agent = Find(id);
    const dtCrowdAgent* ag = agent ? m_Backend->Get(*agent) : nullptr;
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

} // namespace Engine
