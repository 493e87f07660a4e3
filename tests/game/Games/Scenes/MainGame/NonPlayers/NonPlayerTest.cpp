/*
 * Drives a walker through a small stage with a wall and checks how it moves between idling,
 * walking to a target and waiting for its next order. The fixture loads the stage from JSON,
 * builds the navigation mesh and runs one frame so that the manager knows its walkers and targets.
 * To set the walker going, a test calls Init() and then StartMoveNonPlayers(), and steps whole
 * frames until the state changes. Measured times get a tolerance of a few frames because state
 * changes fall on frame boundaries.
 */
#include "Games/Scenes/MainGame/NonPlayers/NonPlayer.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerManager.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerTargetPointer.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"

#include "game/Games/Touchies/InputWorldTest.h"
#include "support/TempAssets.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Engine;
using namespace Games::Scenes::MainGame::NonPlayers;
using State = NonPlayer::State;

namespace {

constexpr float FRAME = 1.0f / 60.0f;
const Vector3 START{-5, 0, 0};
const Vector3 GOAL{5, 0, 0};

// A 20 x 20 ground with a wall across the straight way from START to GOAL, a walker at START,
// and target points: the goal, a hidden one and one off the walkable ground.
constexpr const char* STAGE = R"({"objects": [
    {"name": "Ground", "position": [0, -0.05, 0],
     "components": [{"type": "NavMeshSourceTag", "m_Kind": 0, "m_Size": [20, 0.1, 20]}]},
    {"name": "Wall", "position": [0, 1, 0],
     "components": [{"type": "NavMeshSourceTag", "m_Kind": 1, "m_Size": [1, 2, 12]}]},
    {"name": "Surface", "components": [{"type": "NavMeshSurface"}]},
    {"name": "NonPlayerManager", "components": [{"type": "NonPlayerManager"}]},
    {"name": "Targets", "children": [
        {"name": "Goal", "position": [5, 0, 0], "components": [{"type": "NonPlayerTargetPointer"}]},
        {"name": "Hidden", "active": false, "position": [5, 0, 5],
         "components": [{"type": "NonPlayerTargetPointer"}]},
        {"name": "Nowhere", "position": [40, 0, 40], "components": [{"type": "NonPlayerTargetPointer"}]}]},
    {"name": "Walker", "position": [-5, 0, 0], "components": [
        {"type": "NavMeshAgent", "m_StoppingDistance": 0.2},
        {"type": "Animator", "m_Controller": "Anim/Walker"},
        {"type": "NonPlayer", "m_NavMeshAgent": "Walker", "m_Animator": "Walker"}]}]})";

float FlatDistance(const Vector3& a, const Vector3& b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

class NonPlayerTest : public GameTestSupport::InputWorldTest {
protected:
    // The order matters: the controller file has to exist before the stage refers to it, and the
    // mesh is built from the loaded source tags before the first frame runs.
    NonPlayerTest() {
        Random::InitState(7);
        assets.Write("Anim/Walker.json", R"({"type": "AnimatorController",
            "m_Parameters": [{"name": "Walk", "defaultValue": 0}]})");
        LogCapture log;
        LoadObjects(STAGE);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_TRUE(Find("Surface")->GetComponent<NavMeshSurface>()->BuildNavMesh());
        manager = NonPlayerManager::Instance();
        walker = Find("Walker")->GetComponent<NonPlayer>();
        agent = Find("Walker")->GetComponent<NavMeshAgent>();
        animator = Find("Walker")->GetComponent<Animator>();
        Frame(); // first frames: everyone registers
    }
    // The world goes first, while the members declared below, such as the temporary assets, still
    // exist; members are destroyed after this body.
    ~NonPlayerTest() override { m_World.reset(); }

    SceneObject* Find(const char* path) { return World().ActiveScene()->Find(path); }
    // Has to find a target that is switched off too, since OnlyTarget() calls it on hidden ones in
    // order to show them again.
    NonPlayerTargetPointer* Target(const char* name) {
        return Find("Targets")
            ->GetTransform()
            ->Find(name)
            ->GetSceneObject()
            ->GetComponent<NonPlayerTargetPointer>();
    }
    // Leaves only the named target shown.
    void OnlyTarget(const char* name) {
        // A name that matches none of the three, such as "none", hides them all.
        for (const char* n : {"Goal", "Hidden", "Nowhere"})
            Target(n)->GetSceneObject()->SetActive(std::string(n) == name);
    }
    void Begin() {
        manager->Init();
        manager->StartMoveNonPlayers();
    }
    // Frames until done() holds or the time runs out; the seconds that passed.
    float RunUntil(float maxSeconds, const std::function<bool()>& done,
                   const std::function<void()>& each = {}) {
        // done() is asked before a frame is run, so a condition that already holds gives 0
        // seconds. each() runs after the frame, also after the one that makes done() true. The
        // result is a sum of whole frames and can pass maxSeconds by a part of one.
        const double start = Time::TimeSinceStart();
        while (Time::TimeSinceStart() - start < maxSeconds && !done()) {
            Frame();
            if (each)
                each();
        }
        return static_cast<float>(Time::TimeSinceStart() - start);
    }
    float Walk() const { return animator->GetFloat(NonPlayer::ANIM_WALK); }
    Vector3 WalkerPosition() const { return walker->GetTransform()->Position(); }

    TestSupport::TempAssets assets;
    NonPlayerManager* manager = nullptr;
    NonPlayer* walker = nullptr;
    NavMeshAgent* agent = nullptr;
    Animator* animator = nullptr;
};

} // namespace

TEST_F(NonPlayerTest, InitLeavesItIdleWithTheAgentOff) {
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->NonPlayerCount(), 1);
    EXPECT_EQ(manager->NonPlayerTargetPointerCount(), 2); // the hidden one has not had a first frame
    manager->Init();
    EXPECT_EQ(walker->CurrState(), State::Idle);
    EXPECT_FALSE(agent->IsEnabled());
    EXPECT_TRUE(agent->UpdatePosition());
    EXPECT_TRUE(walker->IsAvailableStartMove());
    // Idle never touches "Walk".
    animator->SetFloat(NonPlayer::ANIM_WALK, 7.0f);
    RunUntil(1.0f, [] { return false; });
    EXPECT_EQ(Walk(), 7.0f);
    EXPECT_LT(FlatDistance(WalkerPosition(), START), 1e-4f);
}

TEST_F(NonPlayerTest, WalksAroundTheObstacleToItsTargetAndWaits) {
    OnlyTarget("Goal");
    Begin();
    EXPECT_EQ(walker->CurrState(), State::Move);
    EXPECT_EQ(walker->TargetPointer(), Target("Goal"));
    EXPECT_FALSE(walker->IsAvailableStartMove());
    float topWalk = 0.0f;
    float desiredSpeed = 0.0f; // from the crowd step before the walker's update
    const float seconds = RunUntil(
        15.0f, [&] { return walker->CurrState() != State::Move; },
        [&] {
            const Vector3 p = WalkerPosition();
            // The wall is 1 wide and 12 deep around the origin, hence the half sizes 0.5 and 6;
            // another 0.3 is kept clear along x. A failed ASSERT leaves this lambda, not the test.
            ASSERT_FALSE(std::fabs(p.x) < 0.5f + 0.3f && std::fabs(p.z) < 6.0f) << p.x << "," << p.z;
            topWalk = std::max(topWalk, Walk());
            // The walker shows the speed of the previous crowd step, so the value is compared with
            // what was stored after the frame before. In the first frame both are 0.
            EXPECT_NEAR(Walk(), desiredSpeed, 1e-5f);
            desiredSpeed = Math::Magnitude(agent->DesiredVelocity());
        });
    ASSERT_EQ(walker->CurrState(), State::NextMoveOrder);
    EXPECT_LT(seconds, 10.0f);
    EXPECT_LT(FlatDistance(WalkerPosition(), GOAL), 0.5f);
    EXPECT_NEAR(topWalk, agent->Speed(), 0.2f);

    // Waiting: the agent is held, "Walk" is 0, and the wait is between 0.5 and 3 seconds.
    Frame();
    EXPECT_EQ(Walk(), 0.0f);
    EXPECT_TRUE(agent->IsStopped());
    const float wait = walker->WaitTime();
    EXPECT_GE(wait, NonPlayer::WAIT_TIME_MIN);
    EXPECT_LE(wait, NonPlayer::WAIT_TIME_MAX);
    const Vector3 restingAt = WalkerPosition();
    // The frame run above already used up a part of the wait, so FRAME is added to the measured
    // time.
    const float waited = RunUntil(5.0f, [&] { return walker->CurrState() != State::NextMoveOrder; }) + FRAME;
    EXPECT_NEAR(waited, wait, 2.0f * FRAME);
    EXPECT_LT(FlatDistance(WalkerPosition(), restingAt), 0.05f);
    EXPECT_EQ(walker->CurrState(), State::Move);
    EXPECT_FALSE(walker->IsAvailableStartMove()); // never started again by the manager
}

TEST_F(NonPlayerTest, GivesUpOnAnUnreachableTargetAfterThreeSeconds) {
    OnlyTarget("Nowhere");
    Begin();
    ASSERT_EQ(walker->TargetPointer(), Target("Nowhere"));
    const float stuck = RunUntil(5.0f, [&] { return walker->CurrState() != State::Move; });
    EXPECT_EQ(walker->CurrState(), State::NextMoveOrder);
    EXPECT_NEAR(stuck, NonPlayer::GIVE_UP_TIME, 1.5f * FRAME);
    EXPECT_LT(FlatDistance(WalkerPosition(), START), 0.05f);

    // The stuck timer goes on from the time just waited: after waiting w it gives up after 3 - w.
    RunUntil(1.0f / 60.0f, [] { return false; });
    const float waitTime = walker->WaitTime();
    RunUntil(5.0f, [&] { return walker->CurrState() != State::NextMoveOrder; });
    ASSERT_EQ(walker->CurrState(), State::Move);
    const float again = RunUntil(5.0f, [&] { return walker->CurrState() != State::Move; });
    // With a wait of 2 seconds the second attempt would end after about 1 second. The tolerance is
    // wider than for the first attempt, since both the wait and the walk end on whole frames.
    EXPECT_NEAR(again, NonPlayer::GIVE_UP_TIME - waitTime, 2.5f * FRAME);
}

TEST_F(NonPlayerTest, ArrivalNeedsAPath) {
    OnlyTarget("Goal");
    agent->SetStoppingDistance(100.0f); // any path at all counts as arrived
    Begin();
    // No destination yet: nothing left to walk, but no path either.
    EXPECT_EQ(agent->RemainingDistance(), 0.0f);
    EXPECT_FALSE(walker->IsCompletedMove());
    Frame(); // the destination is set, and the crowd plans the path after the walker's update
    EXPECT_EQ(walker->CurrState(), State::Move);
    EXPECT_TRUE(agent->HasPath());
    EXPECT_TRUE(walker->IsCompletedMove());
    // This update is the first to see a path, so the walk ends one frame after the path was
    // planned, with the walker still almost at START.
    Frame();
    EXPECT_EQ(walker->CurrState(), State::NextMoveOrder);
    EXPECT_LT(FlatDistance(WalkerPosition(), START), 0.2f);
}

TEST_F(NonPlayerTest, NoShownTargetMeansWaitingAndTryingAgain) {
    OnlyTarget("none");
    Begin();
    EXPECT_EQ(walker->CurrState(), State::NextMoveOrder);
    EXPECT_FALSE(agent->IsEnabled());
    // Four seconds exceed the longest wait of 3, so at least one new attempt has been made and has
    // failed as well.
    RunUntil(4.0f, [] { return false; });
    EXPECT_EQ(walker->CurrState(), State::NextMoveOrder);
    EXPECT_EQ(walker->TargetPointer(), nullptr);
    // A target shown later is picked after the current wait.
    Target("Goal")->GetSceneObject()->SetActive(true);
    // Goal was registered by the fixture's first frame and has merely been hidden since, so the
    // next attempt can draw it without a new registration. That attempt is at most one full wait
    // away.
    const float seconds = RunUntil(4.0f, [&] { return walker->CurrState() == State::Move; });
    EXPECT_LE(seconds, NonPlayer::WAIT_TIME_MAX + FRAME);
    EXPECT_EQ(walker->TargetPointer(), Target("Goal"));
    EXPECT_TRUE(agent->IsEnabled());
}

TEST_F(NonPlayerTest, HiddenWalkerStaysIdleUntilStartedWhileShown) {
    OnlyTarget("Goal");
    manager->Init();
    walker->GetSceneObject()->SetActive(false);
    // The start call passes over a hidden walker and is not remembered: showing the walker and
    // running a frame leaves it Idle until the call is repeated.
    manager->StartMoveNonPlayers();
    walker->GetSceneObject()->SetActive(true);
    Frame();
    EXPECT_EQ(walker->CurrState(), State::Idle);
    manager->StartMoveNonPlayers();
    EXPECT_EQ(walker->CurrState(), State::Move);
}

TEST_F(NonPlayerTest, PicksOnlyShownTargetsEvenly) {
    // The hidden target registers once it has had a frame while shown.
    Target("Hidden")->GetSceneObject()->SetActive(true);
    Frame();
    ASSERT_EQ(manager->NonPlayerTargetPointerCount(), 3);
    Target("Hidden")->GetSceneObject()->SetActive(false);

    int goal = 0, nowhere = 0;
    for (int i = 0; i < 2000; ++i) {
        NonPlayerTargetPointer* picked = nullptr;
        ASSERT_TRUE(manager->TryGetRandomNonPlayerTargetPointer(picked));
        ASSERT_NE(picked, Target("Hidden"));
        (picked == Target("Goal") ? goal : nowhere)++;
    }
    // For an even choice the spread of 2000 draws is about 22 (the root of 2000 * 0.5 * 0.5), so
    // 100 either way is more than four times that.
    EXPECT_NEAR(goal, 1000, 100);
    EXPECT_EQ(goal + nowhere, 2000);

    OnlyTarget("none");
    // Filled in beforehand to show that a failed draw leaves the caller's pointer as it was.
    NonPlayerTargetPointer* kept = Target("Goal");
    EXPECT_FALSE(manager->TryGetRandomNonPlayerTargetPointer(kept));
    EXPECT_EQ(kept, Target("Goal"));
}

TEST_F(NonPlayerTest, RegistriesHoldEachEntryOnceAndDropTheDestroyed) {
    manager->AddNonPlayer(walker);
    EXPECT_EQ(manager->NonPlayerCount(), 1);
    manager->RemoveNonPlayerTargetPointer(Target("Hidden")); // not registered
    EXPECT_EQ(manager->NonPlayerTargetPointerCount(), 2);
    manager->RemoveNonPlayerTargetPointer(Target("Goal"));
    EXPECT_FALSE(manager->IsAddedNonPlayerTargetPointer(Target("Goal")));
    EXPECT_EQ(manager->NonPlayerTargetPointerCount(), 1);

    // Nowhere is the last entry left after Goal was removed. Its destruction has to clear it from
    // the registry, or the draw would hand out a dead pointer.
    World().Destroy(Target("Nowhere")->GetSceneObject());
    Frame();
    NonPlayerTargetPointer* picked = nullptr;
    EXPECT_FALSE(manager->TryGetRandomNonPlayerTargetPointer(picked));
}

TEST_F(NonPlayerTest, LateWalkerIsInitialisedWhenItRegisters) {
    OnlyTarget("Goal");
    manager->Init();
    // This walker arrives after Init(), so that call could not reach it. It has to be initialised
    // when it registers in its first frame, or the start call below could not set it moving. It
    // also names no Animator.
    LoadObjects(R"({"objects": [{"name": "Late", "position": [-5, 0, 3],
        "components": [{"type": "NavMeshAgent"}, {"type": "NonPlayer", "m_NavMeshAgent": "Late"}]}]})");
    Frame();
    auto* lateWalker = Find("Late")->GetComponent<NonPlayer>();
    EXPECT_EQ(lateWalker->CurrState(), State::Idle);
    manager->StartMoveNonPlayers();
    EXPECT_EQ(lateWalker->CurrState(), State::Move);
}
