/*
 * Walks a character with a state machine on top of a navigation agent. Start registers it with the
 * manager, which calls Init to build the machine and later OnStartMove to take it out of Idle;
 * from then on MoveState and NextMoveOrderState hand over to each other. Both use m_ElapsedTime,
 * the first for time without headway and the second for the wait. Targets come from the manager
 * through TryTakeTarget, and the walk animation follows the agent's desired speed.
 */
#include "Games/Scenes/MainGame/NonPlayers/NonPlayer.h"

#include "Games/Scenes/MainGame/NonPlayers/NonPlayerManager.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerTargetPointer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Games::Scenes::MainGame::NonPlayers {

ENGINE_REGISTER_COMPONENT(NonPlayer) {
    fields.Add("m_Animator", &NonPlayer::m_Animator);
    fields.Add("m_NavMeshAgent", &NonPlayer::m_NavMeshAgent);
}

void NonPlayer::Start() {
    NonPlayerManager* manager = NonPlayerManager::Instance();
    if (!manager) {
        Engine::Log::Error("NonPlayer '{}': there is no NonPlayerManager to register with",
                           GetSceneObject()->Name());
        return;
    }
    manager->AddNonPlayer(this);
}

void NonPlayer::Update() {
    m_StateManager.Update();
}

void NonPlayer::Init() {
    // Starting from an empty machine makes a repeated Init drop the old states and put the
    // character back in Idle.
    m_StateManager = Libraries::States::StateManager<int>();
    m_StateManager.AddState(static_cast<int>(State::Idle), [this] { return IdleState(); });
    m_StateManager.AddState(static_cast<int>(State::Move), [this] { return MoveState(); });
    m_StateManager.AddState(static_cast<int>(State::NextMoveOrder), [this] { return NextMoveOrderState(); });
    m_StateManager.SetImmediateExecution(false);
    if (Engine::NavMeshAgent* agent = m_NavMeshAgent.Get()) {
        agent->SetUpdatePosition(true);
        // The agent stays off until a target is taken; OnStartMove and NextMoveOrderState are the
        // two places that switch it on.
        agent->SetEnabled(false);
    } else {
        Engine::Log::Error("NonPlayer '{}': m_NavMeshAgent is not set; it will not walk",
                           GetSceneObject()->Name());
    }
    m_StateManager.TransState(static_cast<int>(State::Idle));
}

bool NonPlayer::IsAvailableStartMove() const {
    const State state = CurrState();
    return GetSceneObject()->ActiveInHierarchy() && (state == State::None || state == State::Idle);
}

void NonPlayer::OnStartMove() {
    if (TryTakeTarget()) {
        if (Engine::NavMeshAgent* agent = m_NavMeshAgent.Get())
            agent->SetEnabled(true);
        m_StateManager.TransState(static_cast<int>(State::Move));
    } else {
        // With no target to take, the character goes to the waiting state, which tries again after
        // each wait, so the manager need not start it a second time.
        m_StateManager.TransState(static_cast<int>(State::NextMoveOrder));
    }
}

bool NonPlayer::IsCompletedMove() const {
    const Engine::NavMeshAgent* agent = m_NavMeshAgent.Get();
    // The path test comes first because the remaining distance says nothing about arrival while
    // there is no path.
    return agent && agent->HasPath() && agent->RemainingDistance() <= agent->StoppingDistance();
}

// The member changes only when a pick succeeds, so a failed one leaves the previous target in
// place. The current target is not excluded and can be drawn again.
bool NonPlayer::TryTakeTarget() {
    NonPlayerManager* manager = NonPlayerManager::Instance();
    NonPlayerTargetPointer* target = m_NonPlayerTargetPointer.Get();
    if (!manager || !manager->TryGetRandomNonPlayerTargetPointer(target))
        return false;
    m_NonPlayerTargetPointer.Reset(target);
    return true;
}

void NonPlayer::SetWalk(float value) {
    if (Engine::Animator* animator = m_Animator.Get())
        animator->SetFloat(ANIM_WALK, value);
}

void NonPlayer::Halt() {
    Engine::NavMeshAgent* agent = m_NavMeshAgent.Get();
    if (!agent || !agent->IsActiveAndEnabled())
        return;
    // The agent has no velocity to set: a warp on the spot starts it again from rest.
    agent->Warp(agent->NextPosition());
    // The agent stays stopped until MoveState clears this on entering the next walk.
    agent->SetIsStopped(true);
}

int NonPlayer::IdleState() {
    return static_cast<int>(State::Idle);
}

int NonPlayer::MoveState() {
    Engine::NavMeshAgent* agent = m_NavMeshAgent.Get();
    NonPlayerTargetPointer* target = m_NonPlayerTargetPointer.Get();
    // The destination is given once, on entering the state, and only to an enabled agent, which is
    // why the callers enable it before they switch to Move. A target that moves later is not
    // followed.
    if (m_StateManager.IsChangedState() && agent && target && agent->IsActiveAndEnabled()) {
        agent->SetIsStopped(false);
        agent->SetDestination(target->GetPosition());
    }
    const float speed = agent ? Engine::Math::Magnitude(agent->DesiredVelocity()) : 0.0f;
    SetWalk(speed);
    bool arrive = IsCompletedMove();
    if (!arrive) {
        // A single frame above STUCK_SPEED sets the timer back to zero, so slow frames add up only
        // while unbroken. Counted from zero at 0.02 s a frame, about 150 of them reach
        // GIVE_UP_TIME. Giving up then takes the same way out as arriving.
        if (speed > STUCK_SPEED) {
            m_ElapsedTime = 0.0f;
        } else {
            m_ElapsedTime += Engine::Time::DeltaTime();
            arrive = m_ElapsedTime >= GIVE_UP_TIME;
        }
    }
    if (!arrive)
        return static_cast<int>(State::Move);
    Halt();
    return static_cast<int>(State::NextMoveOrder);
}

int NonPlayer::NextMoveOrderState() {
    if (m_StateManager.IsChangedState()) {
        // The timer still holds what the walk left in it, so it is cleared before it measures the
        // wait. The animation value is zeroed here because this state does not update it again.
        m_ElapsedTime = 0.0f;
        m_WaitTime = Engine::Random::Range(WAIT_TIME_MIN, WAIT_TIME_MAX);
        SetWalk(0.0f);
    }
    m_ElapsedTime += Engine::Time::DeltaTime();
    if (m_ElapsedTime < m_WaitTime)
        return static_cast<int>(State::NextMoveOrder);
    if (TryTakeTarget()) {
        if (Engine::NavMeshAgent* agent = m_NavMeshAgent.Get())
            agent->SetEnabled(true);
        return static_cast<int>(State::Move);
    }
    // No target was shown, so the same wait runs again without a new draw: with an m_WaitTime of
    // 1.2 the next try comes about 1.2 seconds later.
    m_ElapsedTime = 0.0f;
    return static_cast<int>(State::NextMoveOrder);
}

} // namespace Games::Scenes::MainGame::NonPlayers
