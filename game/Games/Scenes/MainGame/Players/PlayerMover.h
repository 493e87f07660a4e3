#pragma once
// Steers the player character like a virtual joystick: while a finger is held, the drag from
// where it went down sets the direction (screen right is world +x, screen up world +z) and, up to
// InputRangeMax pixels, the speed. Each physics step the rigid body is pulled towards the target
// velocity, its motion is snapped to the drag direction, capped at MaxSpeed, and the body turns
// halfway towards where it moves; the animator's "Walk" follows the speed.
#include "Games/Scenes/MainGame/Players/PlayerParam.h"
#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"

#include <memory>

namespace Games::Scenes::MainGame::Players {

class PlayerMover : public Engine::Behaviour {
    ENGINE_COMPONENT(PlayerMover)
public:
    static inline const int ANIM_WALK = Engine::Animator::StringToHash("Walk");

    Engine::Vector3 MoveDir() const { return m_MoveDir; }

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    std::shared_ptr<PlayerParam> m_PlayerParam;
    Engine::Ref<Engine::Rigidbody> m_Rigidbody;
    Engine::Ref<Engine::Animator> m_Animator;
    Engine::Vector3 m_MoveDir{0.0f};
    bool m_IsReportedSetup = false;
};

} // namespace Games::Scenes::MainGame::Players
