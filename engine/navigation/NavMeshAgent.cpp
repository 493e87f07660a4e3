/*
 * Keeps a component's transform and one agent of the navigation crowd in step. Enabling joins the
 * crowd, disabling or destroying leaves it, and m_System is set only in between; the other calls
 * pass through to the crowd or give a fallback without it. Around a crowd step, BeforeCrowdStep
 * warps the agent to a transform that was moved from outside, then AfterCrowdStep writes the
 * crowd's position back and turns the transform. Both depend on m_Written to tell an outside move
 * from the agent's own.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"

namespace Engine {

namespace {
// Moves smaller than this are the agent's own writes coming back, not someone moving it.
constexpr float MOVED_EPSILON = 1e-4f;
// Slower than this the agent keeps its facing.
constexpr float TURN_MIN_SPEED = 0.1f;
} // namespace

ENGINE_REGISTER_COMPONENT(NavMeshAgent) {
    fields.Add("m_Speed", &NavMeshAgent::m_Speed);
    fields.Add("m_Acceleration", &NavMeshAgent::m_Acceleration);
    fields.Add("m_AngularSpeed", &NavMeshAgent::m_AngularSpeed);
    fields.Add("m_StoppingDistance", &NavMeshAgent::m_StoppingDistance);
    fields.Add("m_Radius", &NavMeshAgent::m_Radius);
    fields.Add("m_Height", &NavMeshAgent::m_Height);
    fields.Add("m_IsObstacle", &NavMeshAgent::m_IsObstacle);
}

// The turning speed is not among these: AfterCrowdStep reads m_AngularSpeed itself, so changing it
// needs no ApplyParams.
NavAgentParams NavMeshAgent::Params() const {
    NavAgentParams p;
    p.radius = m_Radius;
    p.height = m_Height;
    p.speed = m_Speed;
    p.acceleration = m_Acceleration;
    p.stoppingDistance = m_StoppingDistance;
    return p;
}

// Outside the crowd only the fields change; OnEnable hands them over when the agent joins.
void NavMeshAgent::ApplyParams() {
    if (m_System)
        m_System->Crowd().SetParams(m_Id, Params());
}

void NavMeshAgent::OnEnable() {
    NavigationSystem& system = World::Current().GetSystem<NavigationSystem>();
    m_Id = system.AddAgent(this, GetTransform()->Position(), Params());
    // m_System stays null here, so every later call takes its path for an agent outside the crowd.
    if (m_Id < 0) {
        Log::Error("NavMeshAgent on '{}': the navigation crowd is full; this agent will not walk",
                   GetSceneObject()->Name());
        return;
    }
    m_System = &system;
    // A stop asked for while disabled was only remembered in m_IsStopped, so it is passed on now.
    system.Crowd().SetStopped(m_Id, m_IsStopped);
    // Set even when no write follows, so that an agent off the mesh does not look moved at the
    // next step.
    m_Written = GetTransform()->Position();
    if (IsOnNavMesh())
        WriteTransform();
}

void NavMeshAgent::OnDisable() {
    Leave();
}

void NavMeshAgent::OnDestroy() {
    Leave();
}

void NavMeshAgent::Leave() {
    // Both OnDisable and OnDestroy come here; once m_System is cleared, a second call does
    // nothing.
    if (!m_System)
        return;
    m_System->RemoveAgent(this, m_Id);
    m_System = nullptr;
    m_Id = -1;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!m_System) {
        Log::Warning("NavMeshAgent on '{}': SetDestination needs an active, enabled agent",
                     GetSceneObject()->Name());
        return false;
    }
    return m_System->Crowd().SetDestination(m_Id, target);
}

Vector3 NavMeshAgent::Destination() const {
    return m_System ? m_System->Crowd().Destination(m_Id) : GetTransform()->Position();
}

void NavMeshAgent::ResetPath() {
    if (m_System)
        m_System->Crowd().ResetPath(m_Id);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    m_IsStopped = stopped;
    if (m_System)
        m_System->Crowd().SetStopped(m_Id, stopped);
}

Vector3 NavMeshAgent::Velocity() const {
    return m_System ? m_System->Crowd().Velocity(m_Id) : Vector3(0.0f);
}

Vector3 NavMeshAgent::DesiredVelocity() const {
    return m_System ? m_System->Crowd().DesiredVelocity(m_Id) : Vector3(0.0f);
}

float NavMeshAgent::RemainingDistance() const {
    return m_System ? m_System->Crowd().RemainingDistance(m_Id) : 0.0f;
}

bool NavMeshAgent::HasPath() const {
    return m_System && m_System->Crowd().HasPath(m_Id);
}

bool NavMeshAgent::PathPending() const {
    return m_System && m_System->Crowd().PathPending(m_Id);
}

NavMeshPathStatus NavMeshAgent::PathStatus() const {
    return m_System ? m_System->Crowd().PathStatus(m_Id) : NavMeshPathStatus::PathInvalid;
}

bool NavMeshAgent::IsOnNavMesh() const {
    return m_System && m_System->Crowd().IsOnNavMesh(m_Id);
}

Vector3 NavMeshAgent::NextPosition() const {
    return m_System ? m_System->Crowd().Position(m_Id) : GetTransform()->Position();
}

void NavMeshAgent::SetSpeed(float speed) {
    m_Speed = speed;
    ApplyParams();
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    m_Acceleration = acceleration;
    ApplyParams();
}

void NavMeshAgent::SetStoppingDistance(float distance) {
    m_StoppingDistance = distance;
    ApplyParams();
}

void NavMeshAgent::SetRadius(float radius) {
    m_Radius = radius;
    ApplyParams();
}

void NavMeshAgent::SetHeight(float height) {
    m_Height = height;
    ApplyParams();
}

void NavMeshAgent::SetUpdatePosition(bool update) {
    if (update && !m_UpdatePosition)
        m_Written = GetTransform()->Position(); // catch up with the crowd, not the other way round
    m_UpdatePosition = update;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!m_System) {
        GetTransform()->SetPosition(position);
        return false;
    }
    m_System->Crowd().Warp(m_Id, position);
    if (IsOnNavMesh()) {
        WriteTransform();
        return true;
    }
    // Off the mesh (or none built yet): the transform still goes where it was sent.
    if (m_UpdatePosition) {
        // Recorded along with the move, or the next BeforeCrowdStep would take it for an outside
        // one and warp again.
        m_Written = position;
        GetTransform()->SetPosition(position);
    }
    return false;
}

void NavMeshAgent::WriteTransform() {
    // Callers check IsOnNavMesh first, which also guarantees that m_System is set.
    if (!m_UpdatePosition || m_IsObstacle)
        return;
    m_Written = m_System->Crowd().Position(m_Id);
    GetTransform()->SetPosition(m_Written);
}

void NavMeshAgent::BeforeCrowdStep() {
    // An agent that neither drives its transform nor is an obstacle ignores outside moves, so the
    // two may drift apart.
    if (!m_UpdatePosition && !m_IsObstacle)
        return;
    const Vector3 now = GetTransform()->Position();
    // Both sides are squared, which saves a square root.
    if (Math::SqrMagnitude(now - m_Written) <= MOVED_EPSILON * MOVED_EPSILON)
        return;
    m_System->Crowd().Warp(m_Id, now);
    // WriteTransform skips obstacles, so m_Written has to follow here; otherwise an obstacle moved
    // once would be warped again at every step.
    if (m_IsObstacle)
        m_Written = now;
}

void NavMeshAgent::AfterCrowdStep(float deltaTime) {
    if (m_IsObstacle || !IsOnNavMesh())
        return;
    WriteTransform();
    if (!m_UpdateRotation)
        return;
    Vector3 flat = Velocity();
    // Dropping the height keeps the agent upright on slopes, and the speed test below then counts
    // only movement along the ground.
    flat.y = 0.0f;
    if (Math::Magnitude(flat) < TURN_MIN_SPEED)
        return;
    Transform* t = GetTransform();
    const Quaternion facing = Math::LookRotation(Math::Normalized(flat));
    // Limits the turn per step: at 120 degrees per second and a step of 0.05 s, it is at most 6
    // degrees.
    t->SetRotation(Math::RotateTowards(t->Rotation(), facing, m_AngularSpeed * deltaTime));
}

} // namespace Engine
