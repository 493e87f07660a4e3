#include "engine/navigation/NavMeshQuery.h"
#include "engine/navigation/NavMeshBuilder.h"

#include "NavTestStage.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace NavTestStage;

namespace {

// The tile size decides whether the 20 m ground is one tile or several: with 0.2 m cells, 128
// gives tiles of 25.6 m that hold it whole, while 24 gives 4.8 m tiles, five along each side.
std::shared_ptr<NavMeshData> BuildStage(const std::vector<NavMeshBox>& obstacles, int tileSize = 128) {
    NavMeshBuilder builder;
    NavMeshBuildSettings settings;
    settings.tileSize = tileSize;
    builder.SetSettings(settings);
    AddGround(builder, 20);
    for (const NavMeshBox& box : obstacles)
        builder.AddObstacleBox(box);
    return builder.Build();
}

void ExpectPathAvoids(const NavMeshPath& path, const NavMeshBox& box) {
    // Starting at 1 pairs each corner with the one before it. A path with fewer than two corners
    // passes unchecked, so callers confirm separately that a path was found.
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(SegmentCrosses(box, path.corners[i - 1], path.corners[i])) << "segment " << i;
}

} // namespace

TEST(NavMeshQuery, PathGoesAroundTheWall) {
    // One tile and many tiles must agree.
    for (int tileSize : {128, 24}) {
        auto mesh = BuildStage({Wall()}, tileSize);
        ASSERT_NE(mesh, nullptr);
        NavMeshQuery query;
        ASSERT_TRUE(query.SetNavMesh(mesh));
        NavMeshPath path;
        ASSERT_TRUE(query.CalculatePath(START, GOAL, path)) << tileSize;
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        // A detour needs at least one bend between its two ends.
        ASSERT_GE(path.corners.size(), 3u);
        EXPECT_LT(Math::Distance(path.corners.front(), START), 0.2f);
        EXPECT_LT(Math::Distance(path.corners.back(), GOAL), 0.2f);
        // Around the end of the wall at z = +-6 and back: at least 2 * sqrt(5^2 + 6^2).
        EXPECT_GT(path.Length(), 2.0f * std::sqrt(25.0f + 36.0f)) << tileSize;
        // Rounding the widened wall through (-1, 6.5) and (1, 6.5) takes about 7.6 + 2 + 7.6 =
        // 17.3 m, so 20 leaves room for uneven edges but not for a wandering route.
        EXPECT_LT(path.Length(), 20.0f) << tileSize;
        ExpectPathAvoids(path, Wall());
        EXPECT_TRUE(query.IsReachable(START, GOAL));
    }
}

TEST(NavMeshQuery, RebuildWithAnObstacleChangesThePath) {
    NavMeshQuery query;
    NavMeshPath open, walled;
    ASSERT_TRUE(query.SetNavMesh(BuildStage({})));
    ASSERT_TRUE(query.CalculatePath(START, GOAL, open));
    EXPECT_EQ(open.corners.size(), 2u);
    EXPECT_NEAR(open.Length(), 10.0f, 0.1f);
    // This makes sure the wall really stands in the way of the open path; otherwise the second
    // half would prove nothing.
    EXPECT_TRUE(SegmentCrosses(Wall(), open.corners.front(), open.corners.back()));

    ASSERT_TRUE(query.SetNavMesh(BuildStage({Wall()})));
    ASSERT_TRUE(query.CalculatePath(START, GOAL, walled));
    EXPECT_EQ(walled.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(walled.Length(), open.Length() + 4.0f);
    ExpectPathAvoids(walled, Wall());
}

TEST(NavMeshQuery, TargetInsideAClosedBoxHasNoCompletePath) {
    const Vector3 target{5, 0, 5};
    struct Case {
        const char* name;
        std::vector<NavMeshBox> boxes;
        NavMeshPathStatus status;
    };
    const std::vector<NavMeshBox> pen = Pen(target);
    const Case cases[] = {
        // Walled in: the floor inside is mesh, but another island; the path stops at the wall.
        {"pen", pen, NavMeshPathStatus::PathPartial},
        // Solid: no mesh anywhere near the target.
        {"solid block", {Box(target + Vector3(0, 1, 0), {8, 2, 8})}, NavMeshPathStatus::PathInvalid},
    };
    for (const Case& c : cases) {
        auto mesh = BuildStage(c.boxes);
        ASSERT_NE(mesh, nullptr) << c.name;
        NavMeshQuery query;
        ASSERT_TRUE(query.SetNavMesh(mesh));
        NavMeshPath path;
        const bool found = query.CalculatePath(START, target, path);
        EXPECT_EQ(path.status, c.status) << c.name;
        // A partial path counts as found, so a true result does not mean that the target can be
        // reached. IsReachable is the stricter question and is false in both cases.
        EXPECT_EQ(found, c.status != NavMeshPathStatus::PathInvalid) << c.name;
        EXPECT_FALSE(query.IsReachable(START, target)) << c.name;
        if (found) {
            // It ends outside, next to the pen (its walls' outer faces are 3 m from the target).
            EXPECT_GT(Math::Distance(path.corners.back(), target), 3.4f) << c.name;
            EXPECT_LT(Math::Distance(path.corners.back(), target), 5.5f) << c.name;
            for (const NavMeshBox& box : c.boxes)
                ExpectPathAvoids(path, box);
        }
    }
}

TEST(NavMeshQuery, NearestReachablePointStaysOnTheStartsIsland) {
    const Vector3 target{5, 0, 5};
    NavMeshQuery query;
    Vector3 nearest;
    EXPECT_FALSE(query.NearestReachablePoint(START, target, nearest)); // no mesh yet
    ASSERT_TRUE(query.SetNavMesh(BuildStage(Pen(target))));
    // Inside the pen is mesh too, but not reachable: the nearest point is outside its walls,
    // whose outer faces lie 3 m from the target (plus the agent's radius).
    ASSERT_TRUE(query.NearestReachablePoint(START, target, nearest));
    EXPECT_GT(Math::Distance(nearest, target), 3.2f);
    EXPECT_LT(Math::Distance(nearest, target), 4.5f);
    EXPECT_TRUE(query.IsReachable(START, nearest));
    // Beyond the ground's edge at 10 m: the edge, less the radius.
    ASSERT_TRUE(query.NearestReachablePoint(START, {30, 0, 0}, nearest));
    EXPECT_NEAR(nearest.x, 10.0f, 0.8f);
    EXPECT_NEAR(nearest.z, 0.0f, 0.2f);
    // A reachable target is its own nearest point.
    ASSERT_TRUE(query.NearestReachablePoint(START, GOAL, nearest));
    EXPECT_LT(Math::Distance(nearest, GOAL), 0.2f);
    // From off the mesh there is nothing reachable.
    EXPECT_FALSE(query.NearestReachablePoint({40, 0, 40}, GOAL, nearest));
}

TEST(NavMeshQuery, SamplePositionFindsTheNearestPointOnTheMesh) {
    NavMeshQuery query;
    Vector3 hit;
    EXPECT_FALSE(query.SamplePosition({0, 0, 0}, 1.0f, hit)); // no mesh yet
    ASSERT_TRUE(query.SetNavMesh(BuildStage({Wall()})));

    ASSERT_TRUE(query.SamplePosition({-3, 1, 2}, 1.5f, hit));
    EXPECT_NEAR(hit.x, -3.0f, 0.01f);
    EXPECT_NEAR(hit.y, 0.0f, 0.15f);
    EXPECT_NEAR(hit.z, 2.0f, 0.01f);

    // In the wall's middle the mesh edge is about 1 m away (half the wall plus the radius).
    EXPECT_FALSE(query.SamplePosition({0, 0, 0}, 0.5f, hit));
    ASSERT_TRUE(query.SamplePosition({0, 0, 0}, 1.5f, hit));
    // The point is equally far from both faces, so either side is a right answer and only the
    // distance is checked.
    EXPECT_NEAR(std::fabs(hit.x), 1.0f, 0.25f);
    EXPECT_FALSE(InFootprint(Wall(), hit, 0.3f));

    // Beyond the ground.
    EXPECT_FALSE(query.SamplePosition({30, 0, 0}, 2.0f, hit));
}

TEST(NavMeshQuery, OffMeshEndsGiveAnInvalidPath) {
    NavMeshQuery query;
    NavMeshPath path;
    // The leftover corner shows that a failed call empties the path, so a caller that reuses one
    // object never follows an old route.
    path.corners = {{1, 1, 1}};
    EXPECT_FALSE(query.CalculatePath(START, GOAL, path));
    EXPECT_TRUE(path.corners.empty());
    ASSERT_TRUE(query.SetNavMesh(BuildStage({})));
    EXPECT_FALSE(query.CalculatePath(START, {40, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    // Here the start is off the mesh instead of the end; 40 lies 30 m beyond the edge of the
    // ground.
    EXPECT_FALSE(query.IsReachable({40, 0, 0}, GOAL));
}
