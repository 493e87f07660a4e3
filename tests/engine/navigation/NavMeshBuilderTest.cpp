/*
 * Builds meshes from simple grounds and boxes and checks their shape, the errors of failed builds
 * and the reuse of tiles between builds. Shape is judged mostly by triangles: their summed area
 * shows how much an obstacle took out, and their positions show that nothing walkable is left too
 * close to an edge or a box. The failure tests read the log as well as the null result, so the
 * wording of the messages is part of what they fix. The tile tests also run path queries, because
 * tiles that look right may still fail to connect.
 */
#include "engine/navigation/NavMeshBuilder.h"
#include "NavTestStage.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshQuery.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace NavTestStage;

namespace {

float MeshArea(const NavMeshData& mesh) {
    std::vector<Vector3> triangles;
    mesh.GetTriangles(triangles);
    return SurfaceArea(triangles);
}

// Each call uses a fresh builder, so obstacles from one case cannot leak into the next. A failed
// build counts as area 0, which a caller sees as the whole ground having been carved away.
float WalkableAreaWith(const std::vector<NavMeshBox>& obstacles) {
    NavMeshBuilder builder;
    AddGround(builder, 20);
    for (const NavMeshBox& box : obstacles)
        builder.AddObstacleBox(box);
    auto mesh = builder.Build();
    return mesh ? MeshArea(*mesh) : 0.0f;
}

} // namespace

TEST(NavMeshBuilder, GroundIsShrunkByTheAgentRadius) {
    NavMeshBuilder builder;
    AddGround(builder, 20);
    auto mesh = builder.Build();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->TileCount(), 1);
    EXPECT_GT(mesh->PolygonCount(), 0);
    std::vector<Vector3> triangles;
    mesh->GetTriangles(triangles);
    for (const Vector3& v : triangles) {
        // With a radius of 0.5 the edge belongs at 9.5; the limit of 9.6 leaves 0.1 m for
        // simplified outlines.
        EXPECT_LE(std::fabs(v.x), 10.0f - 0.4f);
        EXPECT_LE(std::fabs(v.z), 10.0f - 0.4f);
        EXPECT_NEAR(v.y, 0.0f, 0.15f);
    }
    // The 20 x 20 square minus a rim of the agent radius (0.5) rounded up to whole cells.
    EXPECT_GT(SurfaceArea(triangles), 18.4f * 18.4f);
    // No more than 20 - 2 * 0.5 = 19 m may remain per side. The lower limit of 18.4 m lets each
    // rim be up to 0.8 m wide, so that rounding to cells does not fail the test.
    EXPECT_LT(SurfaceArea(triangles), 19.0f * 19.0f);
}

TEST(NavMeshBuilder, ObstaclesCarveTheirWidenedFootprint) {
    const float open = WalkableAreaWith({});
    // Each case: the box, and the area it should take out (footprint grown by the 0.5 radius).
    struct Case {
        const char* name;
        NavMeshBox box;
        float carved;
    };
    NavMeshBox turned = Box({3, 1, 3}, {2, 2, 2});
    turned.rotation = Math::Euler(0, 45, 0);
    // The expected areas come from growing each side by 0.5: the 1 x 12 wall becomes 2 x 13 = 26,
    // and the 2 x 2 block becomes 3 x 3 = 9.
    const Case cases[] = {
        {"tall wall", Wall(), 2.0f * 13.0f},
        // Lower than the agent can step: still an obstacle.
        {"low block", Box({0, 0.1f, 0}, {2, 0.2f, 2}), 3.0f * 3.0f},
        // A turned square carves a turned hole: about (2 + 1)^2 minus the rounded corners.
        {"turned block", turned, 3.0f * 3.0f},
        // High above the agent's head: walked under, nothing carved.
        {"overhead slab", Box({0, 4, 0}, {4, 0.5f, 4}), 0.0f},
    };
    for (const Case& c : cases) {
        const float carved = open - WalkableAreaWith({c.box});
        // The tolerance has a share that grows with the hole and a fixed part for cell rounding.
        // The wall may be off by 0.25 * 26 + 1.5 = 8, while the slab, with 0 expected, still gets
        // 1.5.
        EXPECT_NEAR(carved, c.carved, 0.25f * c.carved + 1.5f) << c.name;
    }
}

TEST(NavMeshBuilder, NoMeshPointLiesInsideAnObstacle) {
    NavMeshBuilder builder;
    AddGround(builder, 20);
    NavMeshBox turned = Box({-5, 1, 5}, {3, 2, 1});
    turned.rotation = Math::Euler(0, 30, 0);
    const NavMeshBox boxes[] = {Wall(), turned, Box({6, 0.1f, -6}, {2, 0.2f, 2})};
    for (const NavMeshBox& box : boxes)
        builder.AddObstacleBox(box);
    auto mesh = builder.Build();
    ASSERT_NE(mesh, nullptr);
    std::vector<Vector3> triangles;
    mesh->GetTriangles(triangles);
    ASSERT_FALSE(triangles.empty());
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        // Centroids are tested because a triangle laid across a box can have all its corners
        // outside it. The 0.3 margin is below the 0.5 radius, which leaves 0.2 m for
        // simplification.
        const Vector3 centroid = (triangles[i] + triangles[i + 1] + triangles[i + 2]) / 3.0f;
        for (const NavMeshBox& box : boxes)
            EXPECT_FALSE(InFootprint(box, centroid, 0.3f)) << centroid.x << "," << centroid.z;
    }
}

TEST(NavMeshBuilder, GroundBoxTopIsWalkable) {
    NavMeshBuilder builder;
    // Centred at 0.5 with height 1, the box has its top at y = 1. The sample starts 0.5 above
    // that, within its 1 m reach, and must land on the top rather than at the base.
    builder.AddGroundBox(Box({0, 0.5f, 0}, {6, 1, 6}));
    auto mesh = builder.Build();
    ASSERT_NE(mesh, nullptr);
    NavMeshQuery query;
    ASSERT_TRUE(query.SetNavMesh(mesh));
    Vector3 hit;
    ASSERT_TRUE(query.SamplePosition({1, 1.5f, -1}, 1.0f, hit));
    EXPECT_NEAR(hit.y, 1.0f, 0.15f);
}

TEST(NavMeshBuilder, SlopesSteeperThanTheLimitAreLeftOut) {
    struct Case {
        float degrees;
        bool walkable;
    };
    for (const Case c : {Case{20.0f, true}, Case{40.0f, true}, Case{60.0f, false}}) {
        // A 10 x 10 ramp rising along z, with either winding.
        const float rise = 10.0f * std::tan(c.degrees * Math::Deg2Rad);
        const std::vector<Vector3> vertices = {{0, 0, 0}, {10, 0, 0}, {10, rise, 10}, {0, rise, 10}};
        // The second list describes the same two triangles with their corners reversed, so their
        // normals point down. Walkability must depend on the slope alone, not on the winding.
        for (const std::vector<int>& indices : {std::vector<int>{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}}) {
            NavMeshBuilder builder;
            builder.AddGroundTriangles(vertices, indices);
            LogCapture capture;
            auto mesh = builder.Build();
            EXPECT_EQ(mesh != nullptr, c.walkable) << c.degrees;
            if (!c.walkable) {
                EXPECT_TRUE(capture.Contains(LogLevel::Error, "no walkable area")) << c.degrees;
            }
        }
    }
}

TEST(NavMeshBuilder, FailedBuildsSayWhy) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the setups capture nothing; a lambda with
        // captures would not convert to it.
        void (*setup)(NavMeshBuilder&);
        const char* message;
    };
    const Case cases[] = {
        {"empty", [](NavMeshBuilder&) {}, "no ground geometry"},
        {"zero cell size",
         [](NavMeshBuilder& b) {
             AddGround(b, 10);
             NavMeshBuildSettings s;
             s.cellSize = 0.0f;
             b.SetSettings(s);
         },
         "cell size must be positive"},
        {"slope out of range",
         [](NavMeshBuilder& b) {
             AddGround(b, 10);
             NavMeshBuildSettings s;
             s.agentMaxSlope = 95.0f;
             b.SetSettings(s);
         },
         "max slope"},
        {"ground covered",
         [](NavMeshBuilder& b) {
             AddGround(b, 10);
             b.AddObstacleBox(Box({0, 1, 0}, {12, 2, 12}));
         },
         "no walkable area"},
        {"ground a sliver",
         [](NavMeshBuilder& b) {
             // The triangle is 10 m long but at most 0.1 m wide, so shrinking it by the agent
             // radius leaves nothing. It is valid input all the same and fails only in the build.
             const std::vector<Vector3> v = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0.1f}};
             b.AddGroundTriangles(v, std::vector<int>{0, 1, 2});
         },
         "no walkable area"},
    };
    for (const Case& c : cases) {
        NavMeshBuilder builder;
        c.setup(builder);
        // Capturing starts after the setup, so bad settings have to be reported by Build itself,
        // not just when they are set.
        LogCapture capture;
        EXPECT_EQ(builder.Build(), nullptr) << c.name;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "NavMeshBuilder: build failed")) << c.name;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.message)) << c.name;
    }
}

TEST(NavMeshBuilder, BrokenGroundInputIsRefused) {
    NavMeshBuilder builder;
    const std::vector<Vector3> vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    LogCapture capture;
    // Each call breaks a different rule: index 3 with only vertices 0 to 2, a list whose length is
    // not a multiple of three, and a coordinate that is not a number. Each must log exactly one
    // error and add no triangle.
    builder.AddGroundTriangles(vertices, std::vector<int>{0, 1, 3});
    builder.AddGroundTriangles(vertices, std::vector<int>{0, 1});
    builder.AddGroundTriangles(std::vector<Vector3>{{0, 0, 0}, {1, NAN, 0}, {1, 0, 1}},
                               std::vector<int>{0, 1, 2});
    EXPECT_EQ(builder.GroundTriangleCount(), 0);
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "index 3 is out of range"));
}

TEST(NavMeshBuilder, LargeGroundIsTiledAndTilesConnect) {
    NavMeshBuilder builder;
    NavMeshBuildSettings settings;
    settings.tileSize = 32;
    builder.SetSettings(settings);
    AddGround(builder, 40);
    auto mesh = builder.Build();
    ASSERT_NE(mesh, nullptr);
    // A tile of 32 cells is 6.4 m wide, and 40 / 6.4 = 6.25 is rounded up to 7 per side.
    EXPECT_EQ(mesh->TileCount(), 7 * 7);
    NavMeshQuery query;
    ASSERT_TRUE(query.SetNavMesh(mesh));
    NavMeshPath path;
    ASSERT_TRUE(query.CalculatePath({-18, 0, -18}, {18, 0, 18}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The straight diagonal is 36 * sqrt(2) = 50.9 m. Staying within 0.5 m of it shows that the
    // path does not bend to follow tile borders.
    EXPECT_NEAR(path.Length(), Math::Distance(Vector3(-18, 0, -18), Vector3(18, 0, 18)), 0.5f);
}

namespace {

// Tile by tile, what a walker sees of a mesh: its triangles and the paths across it.
void ExpectSameMesh(const NavMeshData& a, const NavMeshData& b) {
    ASSERT_EQ(a.TileCount(), b.TileCount());
    ASSERT_EQ(a.PolygonCount(), b.PolygonCount());
    std::vector<Vector3> ta, tb;
    a.GetTriangles(ta);
    b.GetTriangles(tb);
    // This compares exact floats in exact order, so a reused tile must match a freshly built one
    // bit for bit and sit in the same place in the list.
    EXPECT_EQ(ta, tb);
    NavMeshQuery qa, qb;
    // Queries hold the meshes they are given; these are owned by the caller.
    qa.SetNavMesh(std::shared_ptr<const NavMeshData>(&a, [](const NavMeshData*) {}));
    qb.SetNavMesh(std::shared_ptr<const NavMeshData>(&b, [](const NavMeshData*) {}));
    for (int i = 0; i < 12; ++i) {
        // The starts move right as the ends move left, from (-18 to 18) at i = 0 to (15 to -15) at
        // i = 11, so the paths cross the ground at many angles and meet many tile borders.
        const Vector3 from(-18.0f + 3.0f * static_cast<float>(i), 0.0f, -18.0f);
        const Vector3 to(18.0f - 3.0f * static_cast<float>(i), 0.0f, 18.0f);
        NavMeshPath first, second;
        qa.CalculatePath(from, to, first);
        qb.CalculatePath(from, to, second);
        EXPECT_EQ(first.status, second.status);
        EXPECT_EQ(first.corners, second.corners);
    }
}

} // namespace

TEST(NavMeshBuilder, ARebuildRedoesOnlyTheTilesWhoseObstaclesChanged) {
    NavMeshBuildSettings settings;
    settings.tileSize = 32; // 6.4 m tiles: a 40 m ground is 7 x 7 of them
    NavMeshBuilder builder;
    builder.SetSettings(settings);
    AddGround(builder, 40);
    const NavMeshBox house = Box({-8, 1.5f, 4}, {3, 3, 2});
    const NavMeshBox shed = Box({10, 1, -10}, {2, 2, 2});
    builder.AddObstacleBox(house);
    auto first = builder.Build();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->RebuiltTileCount(), 49);

    struct Step {
        const char* what;
        std::vector<NavMeshBox> obstacles;
        int most; // tiles it may rebuild
    };
    // The numbers are upper limits. A house 3 m wide grows to 4 m with the radius, less than a 6.4
    // m tile, so it touches at most two tiles along each axis, four in all.
    const Step steps[] = {
        {"nothing changed", {house}, 0},
        {"a shed added", {house, shed}, 4},
        {"the house moved", {Box({-8, 1.5f, 6}, {3, 3, 2}), shed}, 6},
        {"the house removed", {shed}, 4},
        {"a tall tower only changes the tiles it stands on", {shed, Box({0, 4, 0}, {1, 8, 1})}, 4},
    };
    std::shared_ptr<NavMeshData> previous = first;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        builder.Clear();
        AddGround(builder, 40);
        for (const NavMeshBox& box : step.obstacles)
            builder.AddObstacleBox(box);
        // The old mesh is passed as a raw pointer, so it has to stay alive during the call;
        // previous is replaced only at the end of the step. Each step builds on the last
        // incremental result, so an error in a reused tile would carry on into later comparisons.
        auto incremental = builder.Build(previous.get());
        auto full = builder.Build();
        ASSERT_NE(incremental, nullptr);
        ASSERT_NE(full, nullptr);
        EXPECT_LE(incremental->RebuiltTileCount(), step.most);
        // A change must rebuild at least one tile; otherwise an untouched copy of the old mesh
        // would satisfy the upper limit.
        if (step.most > 0) {
            EXPECT_GT(incremental->RebuiltTileCount(), 0);
        }
        ExpectSameMesh(*incremental, *full);
        previous = incremental;
    }
}
