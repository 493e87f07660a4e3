/*
 * Turns the drag read in Update into motion in FixedUpdate, with m_MoveDir as the only link
 * between them. Update overwrites it every frame with the raw drag in pixels, or zero without a
 * touch, and FixedUpdate uses the latest value for force, velocity, facing and animation.
 */
#include "Games/Scenes/MainGame/Players/PlayerMover.h"

#include "Games/Touchies/TouchController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Games::Scenes::MainGame::Players {

namespace {
constexpr float TURN_MIN_SPEED = 0.01f;
constexpr float TURN_RATE = 0.5f;
constexpr float WALK_PER_SPEED = 0.5f;

// Normalised linear interpolation along the shorter arc.
Engine::Quaternion Nlerp(const Engine::Quaternion& a, Engine::Quaternion b, float t) {
    // A quaternion and its negative are the same rotation; flipping one when the dot product is
    // negative avoids turning the long way round.
    if (glm::dot(a, b) < 0.0f)
        b = -b;
    return glm::normalize(Engine::Quaternion(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t,
                                             a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}
} // namespace

ENGINE_REGISTER_COMPONENT(PlayerMover) {
    fields.Add("m_PlayerParam", &PlayerMover::m_PlayerParam);
    fields.Add("m_Rigidbody", &PlayerMover::m_Rigidbody);
    fields.Add("m_Animator", &PlayerMover::m_Animator);
}

void PlayerMover::Awake() {
    // What the editor's reset would have filled in.
    if (!m_Rigidbody)
        m_Rigidbody.Reset(GetComponent<Engine::Rigidbody>());
}

void PlayerMover::Update() {
    Touchies::TouchController* touch = Touchies::TouchController::Instance();
    if (touch && touch->IsTouching()) {
        const Engine::Vector2 d = touch->GetSwipeDirection();
        m_MoveDir = Engine::Vector3(d.x, 0.0f, d.y);
    } else {
        m_MoveDir = Engine::Vector3(0.0f);
    }
}

void PlayerMover::FixedUpdate() {
    Engine::Rigidbody* body = m_Rigidbody.Get();
    if (!body || !m_PlayerParam) {
        // Physics steps repeat, so the error is logged once; if both references are missing, the
        // rigid body is the one named.
        if (!m_IsReportedSetup) {
            m_IsReportedSetup = true;
            Engine::Log::Error("PlayerMover on '{}': {} is not set; the player cannot move",
                               GetSceneObject()->Name(), body ? "m_PlayerParam" : "m_Rigidbody");
        }
        return;
    }
    const PlayerParam& param = *m_PlayerParam;
    const float moveLength = Engine::Math::Magnitude(m_MoveDir);
    const bool hasInput = moveLength > 0.0f;
    const Engine::Vector3 moveUnit = hasInput ? m_MoveDir / moveLength : Engine::Vector3(0.0f);

    // A range of 0 or less cannot scale the drag: any drag is then full input.
    const float input = param.InputRangeMax() > 0.0f
                            ? Engine::Math::Clamp01(moveLength / param.InputRangeMax())
                            : (hasInput ? 1.0f : 0.0f);
    // With the default values a drag of 50 pixels is half input and gives a target speed of 2.5.
    // Without a drag the target is zero, so the force below acts as a brake.
    const Engine::Vector3 targetVelocity = moveUnit * param.MoveSpeed() * input;
    const Engine::Vector3 velocity = body->Velocity();
    body->AddForce(param.MoveForceMultiplier() * (targetVelocity - velocity));

    const float speed = Engine::Math::Magnitude(velocity);
    // Input only redirects the speed the body already has; gaining speed is left to the force.
    // Both choices have length speed, which is why the cap can test speed itself.
    Engine::Vector3 next = hasInput ? moveUnit * speed : velocity;
    if (speed > param.MaxSpeed())
        next = Engine::Math::Normalized(next) * param.MaxSpeed();
    body->SetVelocity(next);

    // A velocity near zero has no usable direction, so the body keeps its facing when it stops.
    if (Engine::Math::Magnitude(next) > TURN_MIN_SPEED) {
        const Engine::Quaternion facing = Engine::Math::LookRotation(next, Engine::Vector3(0.0f, 1.0f, 0.0f));
        // Half of the remaining angle is closed per physics step: 90 degrees off becomes 45, then
        // 22.5.
        body->MoveRotation(Nlerp(body->Rotation(), facing, TURN_RATE));
    }

    // The animator is optional. It receives the speed measured before the cap, halved: 5 units per
    // second gives 2.5.
    if (Engine::Animator* animator = m_Animator.Get())
        animator->SetFloat(ANIM_WALK, speed * WALK_PER_SPEED);
}

} // namespace Games::Scenes::MainGame::Players
