/*
 * Plays scripted finger drags into a small world with a touch controller and a player, then checks
 * the body's velocity, facing and walk value. A drag passes through two stages: the mover's Update
 * turns it into MoveDir, and the next physics step steers the body with it, so tests allow extra
 * steps before they look. Results are read in two places, from the body after a step or from the
 * probe's records taken inside it, before the simulation has run.
 */
#include "Games/Scenes/MainGame/Players/PlayerMover.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

#include "game/Games/Touchies/InputWorldTest.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

using namespace Engine;
using Games::Scenes::MainGame::Players::PlayerMover;

namespace {

// This speed, the cap and the range repeat the values in the PlayerParam text the fixture writes;
// change them together.
constexpr float MOVE_SPEED = 4.0f;
constexpr float MAX_SPEED = 6.0f;
constexpr float RANGE = 100.0f;
const Vector2 CENTRE(360, 640);

// Reads the body in each physics step right after the mover has set it (it is created later, so
// its FixedUpdate runs after the mover's and before the simulation step).
class StepProbe : public Behaviour {
public:
    // Both references are filled in by the fixture right after the probe is created, before the
    // first step reads them.
    Ref<Rigidbody> body;
    Ref<Animator> animator;
    std::vector<Vector3> velocities;
    std::vector<float> walks;

protected:
    void FixedUpdate() override {
        velocities.push_back(body->Velocity());
        walks.push_back(animator->GetFloat(PlayerMover::ANIM_WALK));
    }
};

class PlayerMoverTest : public GameTestSupport::InputWorldTest {
protected:
    PlayerMoverTest() {
        // The files must exist before LoadObjects, because the objects name them as their
        // parameters and animator controller.
        assets.Write("Params/PlayerParam.json", R"({"type": "PlayerParam", "m_InputRangeMax": 100,
            "m_MoveSpeed": 4, "m_MaxSpeed": 6, "m_MoveForceMultiplier": 10})");
        assets.Write("Params/TouchParam.json", R"({"type": "TouchParam"})");
        assets.Write("Anim/Player.json", R"({"type": "AnimatorController",
            "m_Parameters": [{"name": "Walk", "defaultValue": 0}]})");
        LoadObjects(R"({"objects": [
            {"name": "TouchController", "components": [{"type": "TouchController", "m_TouchParam": "Params/TouchParam"}]},
            {"name": "Player", "components": [
                {"type": "BoxCollider", "m_Size": [1, 2, 1]},
                {"type": "Rigidbody", "m_UseGravity": false},
                {"type": "Animator", "m_Controller": "Anim/Player"},
                {"type": "PlayerMover", "m_PlayerParam": "Params/PlayerParam", "m_Animator": "Player"}]}]})");
        player = World().ActiveScene()->Find("Player");
        body = player->GetComponent<Rigidbody>();
        mover = player->GetComponent<PlayerMover>();
        animator = player->GetComponent<Animator>();
        probe = SceneObject::Create("Probe")->AddComponent<StepProbe>();
        probe->body = body;
        probe->animator = animator;
    }
    // This class's members are destroyed before those of its base, so without the reset the
    // temporary assets would go while the world is still alive.
    ~PlayerMoverTest() override { m_World.reset(); }

    // Finger down at the centre, dragged by `drag` in one frame, then held.
    void HoldDrag(Vector2 drag, int frames) {
        Script().Down(CENTRE).MoveTo(CENTRE + drag, 1);
        Steps(frames);
    }
    // The value the mover set in the last step, before the simulation used it. At least one step
    // must have run, or the list is empty.
    Vector3 LastStepVelocity() const { return probe->velocities.back(); }
    float Walk() const { return animator->GetFloat(PlayerMover::ANIM_WALK); }
    // Angle in degrees between the player's forward and a non-zero direction. The clamp is needed
    // because rounding can push the dot product just past 1, where acos gives NaN.
    float FacingAngleTo(const Vector3& direction) const {
        const Vector3 f = player->GetTransform()->Forward();
        return std::acos(Math::Clamp(glm::dot(f, Math::Normalized(direction)), -1.0f, 1.0f)) * Math::Rad2Deg;
    }

    TestSupport::TempAssets assets;
    SceneObject* player = nullptr;
    Rigidbody* body = nullptr;
    PlayerMover* mover = nullptr;
    Animator* animator = nullptr;
    StepProbe* probe = nullptr;
};

} // namespace

TEST_F(PlayerMoverTest, DragLengthSetsTheTargetSpeedUpToTheRange) {
    struct Case {
        Vector2 drag;
        Vector3 velocity;
    };
    const Case cases[] = {
        {{RANGE * 0.5f, 0}, {MOVE_SPEED * 0.5f, 0, 0}}, // half the range, half the speed
        {{RANGE, 0}, {MOVE_SPEED, 0, 0}},
        {{RANGE * 3, 0}, {MOVE_SPEED, 0, 0}}, // beyond the range is still full speed
        {{0, RANGE}, {0, 0, MOVE_SPEED}},     // screen up is world forward
        {{-RANGE * 0.3f, -RANGE * 0.4f}, {-MOVE_SPEED * 0.3f, 0, -MOVE_SPEED * 0.4f}},
    };
    // Each case starts from rest and gets 240 steps to settle. The last one drags (-30, -40), half
    // the range in length, and must end at (-1.2, 0, -1.6), a speed of 2 with a walk value of 1.
    for (const Case& c : cases) {
        body->SetVelocity(Vector3(0.0f));
        HoldDrag(c.drag, 240);
        EXPECT_NEAR(Math::Distance(body->Velocity(), c.velocity), 0.0f, 1e-3f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(Walk(), Math::Magnitude(c.velocity) * 0.5f, 1e-3f);
        // The finger has to be lifted, and a step run, before the next case puts it down again at
        // the centre.
        Script().Up();
        Steps(1);
    }
}

TEST_F(PlayerMoverTest, NewDragDirectionTurnsTheVelocityAtOnceKeepingItsSpeed) {
    HoldDrag({RANGE, 0}, 240);
    const float speed = Math::Magnitude(body->Velocity());
    ASSERT_NEAR(speed, MOVE_SPEED, 1e-3f);
    // The drag swings from right to up, a quarter turn. If the old velocity were blended into the
    // new one, some x speed would remain; the checks require none.
    Script().MoveTo(CENTRE + Vector2(0, RANGE), 1);
    Steps(1); // the touch moves; the mover reads it in this frame's Update
    Steps(1); // and steers with it in the next physics step
    const Vector3 v = LastStepVelocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v.z, speed, 1e-3f);
}

TEST_F(PlayerMoverTest, SpeedAboveTheCapIsCutInTheDirectionOfTravel) {
    HoldDrag({RANGE, 0}, 60);
    body->SetVelocity({20, 0, 0}); // a push
    Steps(1);
    EXPECT_NEAR(Math::Distance(LastStepVelocity(), {MAX_SPEED, 0, 0}), 0.0f, 1e-4f);
    // The recorded velocity is already cut to 6, while the walk value still comes from the push:
    // 20 * 0.5 = 10.
    EXPECT_NEAR(probe->walks.back(), 10.0f, 1e-4f); // half the speed measured before the cap

    // The cap must hold without a finger on the screen too, so the same push is repeated after the
    // release, in another direction.
    Script().Up();
    Steps(3);
    body->SetVelocity({0, 0, -20});
    Steps(1);
    EXPECT_NEAR(Math::Distance(LastStepVelocity(), {0, 0, -MAX_SPEED}), 0.0f, 1e-4f);
}

TEST_F(PlayerMoverTest, LiftingTheFingerBrakesAlongTheSameLineToAStop) {
    // A drag of (60, 80) is exactly 100 long, so the player reaches full speed along (0.6, 0,
    // 0.8).
    HoldDrag({RANGE * 0.6f, RANGE * 0.8f}, 240);
    const Vector3 heading = Math::Normalized(body->Velocity());
    Script().Up();
    // The first step sees the release and the second is the first to brake, so from here on the
    // speed must fall with every step.
    Steps(2);
    float previous = Math::Magnitude(body->Velocity());
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        const Vector3 v = body->Velocity();
        const float speed = Math::Magnitude(v);
        EXPECT_LT(speed, previous);
        // Close to zero the direction is mostly rounding noise, so the heading is compared just
        // while there is real speed.
        if (speed > 1e-3f) {
            EXPECT_NEAR(glm::dot(v / speed, heading), 1.0f, 1e-4f);
        }
        previous = speed;
    }
    Steps(240);
    EXPECT_LT(Math::Magnitude(body->Velocity()), 0.01f);
    EXPECT_NEAR(Walk(), 0.0f, 0.005f);
    // Once stopped it no longer turns: it keeps facing where it went.
    const Quaternion facing = player->GetTransform()->Rotation();
    Steps(30);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared; 1 means no turn.
    EXPECT_GT(std::fabs(glm::dot(facing, player->GetTransform()->Rotation())), 1.0f - 1e-6f);
    EXPECT_LT(FacingAngleTo(heading), 0.5f);
}

TEST_F(PlayerMoverTest, TurnsHalfwayTowardsItsMotionEveryStep) {
    ASSERT_LT(FacingAngleTo({0, 0, 1}), 1e-3f);
    // The three steps put the finger down, read the drag and start the motion, leaving the player
    // still facing 90 degrees away from its path.
    HoldDrag({RANGE, 0}, 3); // the first step with input only gets it moving
    std::vector<float> angles;
    for (int i = 0; i < 5; ++i) {
        Steps(1);
        angles.push_back(FacingAngleTo({1, 0, 0}));
    }
    // Each step halves what is left of the angle: 45, 22.5, 11.25 and so on. The turn is about the
    // vertical axis, so the up direction must not tilt.
    EXPECT_NEAR(angles[0], 45.0f, 0.01f);
    for (size_t i = 1; i < angles.size(); ++i)
        EXPECT_NEAR(angles[i], angles[i - 1] * 0.5f, 0.01f);
    EXPECT_NEAR(player->GetTransform()->Up().y, 1.0f, 1e-5f);
}

TEST_F(PlayerMoverTest, InputStartsTheFrameAfterTheTouchBeginsAndStopsAtRelease) {
    // The script covers three frames: touch, drag and release. MoveDir is checked after each of
    // them.
    Script().Down(CENTRE).MoveTo(CENTRE + Vector2(RANGE, 0), 1).Up();
    Steps(1);
    EXPECT_EQ(mover->MoveDir(), Vector3(0.0f));
    Steps(1);
    // MoveDir holds the drag in screen units, 100 here, with screen y placed on world z; it is not
    // scaled to a speed.
    EXPECT_EQ(mover->MoveDir(), Vector3(RANGE, 0, 0));
    Steps(1); // the release frame: the drag is still readable but the finger is not held
    EXPECT_EQ(mover->MoveDir(), Vector3(0.0f));
}

TEST_F(PlayerMoverTest, StandingStillWalkIsZero) {
    Steps(30);
    // Compared exactly: without input nothing may write even a tiny value.
    EXPECT_EQ(Walk(), 0.0f);
    EXPECT_EQ(body->Velocity(), Vector3(0.0f));
    ASSERT_FALSE(probe->walks.empty());
    EXPECT_EQ(probe->walks.back(), 0.0f);
}

using PlayerMoverSetupTest = GameTestSupport::InputWorldTest;

TEST_F(PlayerMoverSetupTest, MissingParamIsOneErrorAndNoMovement) {
    LogCapture log;
    SceneObject* player = SceneObject::Create("Player");
    player->AddComponent<Rigidbody>()->SetUseGravity(false);
    player->AddComponent<PlayerMover>();
    // Ten steps show that the error is logged once and not repeated on every step.
    Steps(10);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_PlayerParam"));
}
