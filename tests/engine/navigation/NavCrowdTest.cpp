/*
 * Simulates agents on a flat 20 m stage and checks where they end up, how they move and what the
 * crowd reports about their paths. The fixture supplies a crowd with room for 16 agents on a mesh
 * with one wall; a test adds agents, sets destinations and lets RunUntil advance the crowd in
 * fixed steps. Setting a destination moves nothing by itself, since planning and walking happen
 * inside Update. Some tests replace or remove the mesh midway, which only works out if the crowd
 * remembers destinations across the change.
 */
#include "engine/navigation/NavCrowd.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshBuilder.h"

#include "NavTestStage.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using namespace NavTestStage;

namespace {

constexpr float STEP = 1.0f / 60.0f;

std::shared_ptr<NavMeshData> BuildStage(const std::vector<NavMeshBox>& obstacles) {
    NavMeshBuilder builder;
    AddGround(builder, 20);
    for (const NavMeshBox& box : obstacles)
        builder.AddObstacleBox(box);
    return builder.Build();
}

float FlatDistance(const Vector3& a, const Vector3& b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

// Steps the crowd until done() or the time runs out; the simulated seconds it took.
float RunUntil(NavCrowd& crowd, float maxSeconds, const std::function<bool()>& done,
               const std::function<void()>& eachStep = {}) {
    float t = 0.0f;
    // The condition is tested before each update, so a crowd that is already done returns 0
    // without moving. A timeout is not reported as a failure, which is why callers check the
    // outcome again afterwards.
    while (t < maxSeconds && !done()) {
        crowd.Update(STEP);
        t += STEP;
        if (eachStep)
            eachStep();
    }
    return t;
}

class NavCrowdTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(crowd.SetNavMesh(BuildStage({Wall()}))); }
    NavCrowd crowd{16};
};

} // namespace

TEST_F(NavCrowdTest, AgentWalksAroundTheWallToTheGoal) {
    const int id = crowd.AddAgent(START, {});
    ASSERT_GE(id, 0);
    ASSERT_TRUE(crowd.IsOnNavMesh(id));
    ASSERT_TRUE(crowd.SetDestination(id, GOAL));
    float walked = 0.0f;
    Vector3 previous = crowd.Position(id);
    const float seconds = RunUntil(
        crowd, 20.0f, [&] { return FlatDistance(crowd.Position(id), GOAL) < 0.1f; },
        [&] {
            const Vector3 p = crowd.Position(id);
            // A failed ASSERT returns from this lambda only: the walk goes on, but that step is
            // not added to the distance.
            ASSERT_FALSE(InFootprint(Wall(), p, 0.3f)) << p.x << "," << p.z;
            walked += Math::Distance(previous, p);
            previous = p;
        });
    EXPECT_LT(seconds, 10.0f); // about 16 m at 3.5 m/s, plus speeding up and slowing down
    EXPECT_LT(FlatDistance(crowd.Position(id), GOAL), 0.1f);
    // Passing the wall's end at z = 6 costs at least sqrt(5^2 + 6^2) = 7.8 m each way, 15.6 m in
    // all, while walking straight through would be only 10 m.
    EXPECT_GT(walked, 2.0f * std::sqrt(25.0f + 36.0f));
    EXPECT_TRUE(crowd.HasPath(id));
    EXPECT_LT(crowd.RemainingDistance(id), 0.1f);
    EXPECT_LT(glm::length(crowd.Velocity(id)), 0.5f);
}

TEST_F(NavCrowdTest, PathIsPlannedInALaterUpdate) {
    const int id = crowd.AddAgent(START, {});
    EXPECT_FALSE(crowd.HasPath(id));
    EXPECT_EQ(crowd.RemainingDistance(id), 0.0f);
    // This only files the request. Until the next Update the agent has a destination but no path,
    // and its remaining distance is infinite rather than 0, so a pending agent cannot be mistaken
    // for one that has arrived.
    ASSERT_TRUE(crowd.SetDestination(id, GOAL));
    EXPECT_FALSE(crowd.HasPath(id));
    EXPECT_TRUE(crowd.PathPending(id));
    EXPECT_TRUE(std::isinf(crowd.RemainingDistance(id)));
    EXPECT_EQ(crowd.Destination(id), GOAL);

    crowd.Update(STEP);
    EXPECT_TRUE(crowd.HasPath(id));
    EXPECT_FALSE(crowd.PathPending(id));
    EXPECT_EQ(crowd.PathStatus(id), NavMeshPathStatus::PathComplete);
    // The remaining distance follows the path around the wall, not the straight line.
    EXPECT_GT(crowd.RemainingDistance(id), 2.0f * std::sqrt(25.0f + 36.0f));
    EXPECT_LT(crowd.RemainingDistance(id), 20.0f);
    EXPECT_GT(glm::length(crowd.DesiredVelocity(id)), 0.0f);

    crowd.ResetPath(id);
    EXPECT_FALSE(crowd.HasPath(id));
    EXPECT_EQ(crowd.Destination(id), crowd.Position(id));
}

TEST_F(NavCrowdTest, StoppingDistanceAndStopKeepThePathButBrake) {
    NavAgentParams params;
    params.stoppingDistance = 2.0f;
    const Vector3 start{-5, 0, -8};
    const Vector3 goal{5, 0, -8}; // clear of the wall
    const int id = crowd.AddAgent(start, params);
    ASSERT_TRUE(crowd.SetDestination(id, goal));
    // A condition that is never true turns RunUntil into a fixed wait. Eight seconds at 3.5 m/s
    // would cover 28 m, so the agent halts short of the 10 m goal because of its stopping
    // distance, not for lack of time.
    RunUntil(crowd, 8.0f, [] { return false; });
    const float left = FlatDistance(crowd.Position(id), goal);
    EXPECT_GT(left, 1.0f);
    EXPECT_LT(left, 2.1f);
    EXPECT_LT(glm::length(crowd.Velocity(id)), 0.05f);
    EXPECT_TRUE(crowd.HasPath(id));

    // Stopped mid-way: the agent slows to a halt and stays, then walks on when released.
    params.stoppingDistance = 0.0f;
    crowd.SetParams(id, params);
    // No SetDestination follows, so the walk below depends on the warp keeping the old
    // destination.
    crowd.Warp(id, start);
    EXPECT_LT(FlatDistance(crowd.Position(id), start), 0.01f);
    // One second at 3.5 m/s covers at most 3.5 of the 10 m, so the stop comes well before the
    // goal.
    RunUntil(crowd, 1.0f, [] { return false; });
    crowd.SetStopped(id, true);
    EXPECT_TRUE(crowd.IsStopped(id));
    // Two seconds for braking come first, so that the next second measures drift alone.
    RunUntil(crowd, 2.0f, [] { return false; });
    const Vector3 halted = crowd.Position(id);
    RunUntil(crowd, 1.0f, [] { return false; });
    EXPECT_LT(Math::Distance(crowd.Position(id), halted), 0.01f);
    EXPECT_LT(glm::length(crowd.Velocity(id)), 0.01f);
    EXPECT_TRUE(crowd.HasPath(id));
    EXPECT_GT(FlatDistance(halted, goal), 3.0f);
    crowd.SetStopped(id, false);
    RunUntil(crowd, 6.0f, [&] { return FlatDistance(crowd.Position(id), goal) < 0.1f; });
    EXPECT_LT(FlatDistance(crowd.Position(id), goal), 0.1f);
}

TEST_F(NavCrowdTest, UnreachableTargetGivesAPartialPath) {
    const Vector3 target{5, 0, 5};
    ASSERT_TRUE(crowd.SetNavMesh(BuildStage(Pen(target))));
    const int id = crowd.AddAgent(START, {});
    ASSERT_TRUE(crowd.SetDestination(id, target));
    RunUntil(crowd, 10.0f, [] { return false; });
    EXPECT_TRUE(crowd.HasPath(id));
    EXPECT_EQ(crowd.PathStatus(id), NavMeshPathStatus::PathPartial);
    // Standing at the pen's wall, as near as it gets.
    const float left = FlatDistance(crowd.Position(id), target);
    // The pen's outer faces are 3 m from the target and the agent radius adds 0.5, so the nearest
    // standing place is 3.5 m away. At a corner of that square it is 3.5 * sqrt(2) = 4.95 m, which
    // the upper limit still admits.
    EXPECT_GT(left, 3.4f);
    EXPECT_LT(left, 5.5f);
}

TEST_F(NavCrowdTest, RebuildKeepsPositionsAndDestinations) {
    ASSERT_TRUE(crowd.SetNavMesh(BuildStage({})));
    const int id = crowd.AddAgent(START, {});
    ASSERT_TRUE(crowd.SetDestination(id, GOAL));
    // Stopping just past x = -3 keeps the agent clear of the coming wall, whose widened face lies
    // at x = -1, so the rebuild has no cause to move it.
    RunUntil(crowd, 10.0f, [&] { return crowd.Position(id).x > -3.0f; });
    const Vector3 before = crowd.Position(id);

    // A wall appears in front of it.
    ASSERT_TRUE(crowd.SetNavMesh(BuildStage({Wall()})));
    EXPECT_LT(Math::Distance(crowd.Position(id), before), 0.01f);
    EXPECT_EQ(crowd.Destination(id), GOAL);
    const float seconds = RunUntil(
        crowd, 20.0f, [&] { return FlatDistance(crowd.Position(id), GOAL) < 0.1f; },
        [&] { ASSERT_FALSE(InFootprint(Wall(), crowd.Position(id), 0.3f)); });
    EXPECT_LT(seconds, 10.0f);

    // Without a mesh agents wait where they are, and go on once one is back.
    ASSERT_TRUE(crowd.SetDestination(id, START));
    // Null is accepted and takes the mesh away. The destination set just before must outlast the
    // gap, because it is not set again when the mesh returns.
    ASSERT_TRUE(crowd.SetNavMesh(nullptr));
    const Vector3 waiting = crowd.Position(id);
    RunUntil(crowd, 1.0f, [] { return false; });
    EXPECT_EQ(crowd.Position(id), waiting);
    EXPECT_FALSE(crowd.HasPath(id));
    ASSERT_TRUE(crowd.SetNavMesh(BuildStage({Wall()})));
    RunUntil(crowd, 20.0f, [&] { return FlatDistance(crowd.Position(id), START) < 0.1f; });
    EXPECT_LT(FlatDistance(crowd.Position(id), START), 0.1f);
}

TEST_F(NavCrowdTest, AgentsAddedBeforeTheMeshWalkOnceItIsBuilt) {
    NavCrowd early;
    const int id = early.AddAgent(START, {});
    // The call returns false for want of a mesh, yet the point is remembered: nothing sets it
    // again, and the agent walks there once the mesh exists.
    EXPECT_FALSE(early.SetDestination(id, {-5, 0, 8}));
    EXPECT_FALSE(early.IsOnNavMesh(id));
    ASSERT_TRUE(early.SetNavMesh(BuildStage({Wall()})));
    EXPECT_TRUE(early.IsOnNavMesh(id));
    RunUntil(early, 10.0f, [&] { return FlatDistance(early.Position(id), {-5, 0, 8}) < 0.1f; });
    EXPECT_LT(FlatDistance(early.Position(id), {-5, 0, 8}), 0.1f);
}

TEST_F(NavCrowdTest, AgentsPassEachOtherWithoutOverlapping) {
    NavAgentParams params;
    params.radius = 0.4f;
    const Vector3 a{-6, 0, -8}, b{6, 0, -8};
    const int first = crowd.AddAgent(a, params);
    const int second = crowd.AddAgent(b, params);
    ASSERT_TRUE(crowd.SetDestination(first, b));
    ASSERT_TRUE(crowd.SetDestination(second, a));
    float closest = 100.0f;
    RunUntil(
        crowd, 15.0f,
        [&] {
            return FlatDistance(crowd.Position(first), b) < 0.2f &&
                   FlatDistance(crowd.Position(second), a) < 0.2f;
        },
        [&] { closest = std::min(closest, FlatDistance(crowd.Position(first), crowd.Position(second))); });
    EXPECT_LT(FlatDistance(crowd.Position(first), b), 0.2f);
    EXPECT_LT(FlatDistance(crowd.Position(second), a), 0.2f);
    // Two agents that just touch have centres 0.8 m apart. The factor 0.9 tolerates a slight
    // overlap, down to 0.72 m.
    EXPECT_GT(closest, 2.0f * params.radius * 0.9f);
}

TEST_F(NavCrowdTest, IdsStayValidUntilRemovedAndTheCrowdHasALimit) {
    NavCrowd small(2);
    const int a = small.AddAgent(START, {});
    const int b = small.AddAgent(GOAL, {});
    LogCapture capture;
    EXPECT_EQ(small.AddAgent({0, 0, 8}, {}), -1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "crowd is full"));
    EXPECT_EQ(small.AgentCount(), 2);

    small.RemoveAgent(a);
    EXPECT_FALSE(small.HasAgent(a));
    EXPECT_TRUE(small.HasAgent(b));
    EXPECT_EQ(small.Position(b), GOAL);
    EXPECT_FALSE(small.SetDestination(a, GOAL));
    // Removal makes room under the limit again. Whether the new id equals the removed one is left
    // open.
    const int c = small.AddAgent({0, 0, 8}, {});
    EXPECT_GE(c, 0);
    EXPECT_EQ(small.AgentCount(), 2);
}
