#pragma once
// A character that walks the stage on its own: to a random shown target point, a short random
// wait, and on again. It stays Idle (its agent off) until the manager first starts it; a walk
// that makes no headway for 3 seconds is given up.
#include "Libraries/States/StateManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::NonPlayers {

class NonPlayerTargetPointer;

class NonPlayer : public Engine::Behaviour {
    ENGINE_COMPONENT(NonPlayer)
public:
    enum class State : int { None = 0, Idle = 1, Move = 2, NextMoveOrder = 3 };

    static inline const int ANIM_WALK = Engine::Animator::StringToHash("Walk");
    static constexpr float STUCK_SPEED = 0.01f;
    static constexpr float GIVE_UP_TIME = 3.0f;
    static constexpr float WAIT_TIME_MIN = 0.5f;
    static constexpr float WAIT_TIME_MAX = 3.0f;

    // Builds the state machine, lets the agent move the transform, switches the agent off, Idle.
    void Init();
    // Shown, and never started (None or Idle).
    bool IsAvailableStartMove() const;
    // Walks to a random target, or waits when no target is shown.
    void OnStartMove();
    // The agent has a path and is within its stopping distance of the end.
    bool IsCompletedMove() const;

    State CurrState() const { return static_cast<State>(m_StateManager.CurrState()); }
    NonPlayerTargetPointer* TargetPointer() const { return m_NonPlayerTargetPointer.Get(); }
    float ElapsedTime() const { return m_ElapsedTime; }
    float WaitTime() const { return m_WaitTime; }

protected:
    void Start() override;
    void Update() override;

private:
    int IdleState();
    int MoveState();
    int NextMoveOrderState();
    bool TryTakeTarget();
    void SetWalk(float value);
    void Halt();

    Engine::Ref<Engine::Animator> m_Animator;
    Engine::Ref<Engine::NavMeshAgent> m_NavMeshAgent;
    float m_ElapsedTime = 0.0f;
    float m_WaitTime = 0.0f;
    Engine::Ref<NonPlayerTargetPointer> m_NonPlayerTargetPointer;
    Libraries::States::StateManager<int> m_StateManager;
};

} // namespace Games::Scenes::MainGame::NonPlayers
