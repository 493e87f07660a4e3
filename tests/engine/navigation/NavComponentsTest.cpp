/*
 * Runs the navigation components together in a live world: tagged scene objects supply ground and
 * obstacle boxes, a surface builds a mesh from them, the navigation system takes that mesh on, and
 * agents walk it as members of its crowd. The fixture lays out the stage but builds nothing, so
 * tests can change the sources first. A mesh is a snapshot: moving or switching off a source shows
 * only after another BuildNavMesh. Agents advance, and new destinations get their paths, as frames
 * run.
 */
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSourceTag.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"
#include "support/TestWorld.h"

#include "NavTestStage.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace NavTestStage;

namespace {

// Leaves height out, because an agent on the mesh may stand slightly above or below the ground's y
// = 0.
float FlatDistance(const Vector3& a, const Vector3& b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

class NavComponents : public TestSupport::WorldTest {
protected:
    // A 20 x 20 ground and the wall between START and GOAL; the wall sized by its scale.
    void SetUp() override {
        // Centred at -0.05 and 0.1 thick, so the top face lies at y = 0, the height the tests walk
        // at.
        Source("Ground", NavMeshSourceTag::Kind::Ground, {0, -0.05f, 0}, {20, 0.1f, 20});
        // The tag is a unit cube and the scale set next gives it the wall's real size, so every
        // test with the wall also relies on the scale being applied.
        wall = Source("Wall", NavMeshSourceTag::Kind::Obstacle, Wall().center, Vector3(1.0f));
        wall->GetTransform()->SetLocalScale(Wall().size);
        surface = SceneObject::Create("Surface")->AddComponent<NavMeshSurface>();
    }

    SceneObject* Source(const char* name, NavMeshSourceTag::Kind kind, Vector3 position, Vector3 size) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform()->SetPosition(position);
        auto* tag = o->AddComponent<NavMeshSourceTag>();
        tag->SetKind(kind);
        tag->SetSize(size);
        return o;
    }

    // The position is set before the component is added, because the agent joins the crowd as soon
    // as it is added and should already stand in the right place.
    NavMeshAgent* Agent(const Vector3& at) {
        SceneObject* o = SceneObject::Create("Walker");
        o->GetTransform()->SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }

    NavigationSystem& Navigation() { return World().GetSystem<NavigationSystem>(); }

    // Runs frames until done() or the time runs out; the scaled seconds that passed.
    float RunUntil(float maxSeconds, const std::function<bool()>& done) {
        // done() is asked before each frame, so the result can be 0 without any frame run. Tests
        // also use it as a probe that runs once per frame; one that returns false lets the full
        // time pass. The time must be advancing, or only done() can end the loop.
        const double start = Time::TimeSinceStart();
        while (Time::TimeSinceStart() - start < maxSeconds && !done())
            Frame();
        return static_cast<float>(Time::TimeSinceStart() - start);
    }

    SceneObject* wall = nullptr;
    NavMeshSurface* surface = nullptr;
};

} // namespace

TEST_F(NavComponents, SurfaceBuildsFromActiveTaggedObjectsOnly) {
    // Inactive or disabled sources are left out: were either counted, the goal would be walled in.
    Source("Stored pen", NavMeshSourceTag::Kind::Obstacle, GOAL + Vector3(0, 1, 0), {4, 2, 4})
        ->SetActive(false);
    Source("Disabled pen", NavMeshSourceTag::Kind::Obstacle, GOAL + Vector3(0, 1, 0), {4, 2, 4})
        ->GetComponent<NavMeshSourceTag>()
        ->SetEnabled(false);
    ASSERT_TRUE(surface->BuildNavMesh());
    ASSERT_TRUE(Navigation().HasNavMesh());
    // The system holds the surface's own mesh, not a second build of it.
    EXPECT_EQ(Navigation().NavMesh(), surface->GetNavMeshData());

    NavMeshPath path;
    ASSERT_TRUE(Navigation().Query().CalculatePath(START, GOAL, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The ends are 5 m either side of the wall, which reaches to z = +-6, so going round costs at
    // least 2 * sqrt(5^2 + 6^2), about 15.6 m.
    EXPECT_GT(path.Length(), 2.0f * std::sqrt(25.0f + 36.0f));
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(SegmentCrosses(Wall(), path.corners[i - 1], path.corners[i]));

    // Turned off, the wall no longer counts after a rebuild.
    wall->SetActive(false);
    ASSERT_TRUE(surface->BuildNavMesh());
    ASSERT_TRUE(Navigation().Query().CalculatePath(START, GOAL, path));
    // With the wall gone the path is the straight 10 m from START to GOAL.
    EXPECT_NEAR(path.Length(), 10.0f, 0.1f);
}

TEST_F(NavComponents, TurnedObstacleFollowsItsTransform) {
    // The wall turned 90 degrees lies along the x axis, no longer between start and goal.
    wall->GetTransform()->SetEulerAngles({0, 90, 0});
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshPath path;
    // At z = 3 this line would have crossed the unturned wall, so a straight 10 m shows that the
    // rotation reached the mesh.
    ASSERT_TRUE(Navigation().Query().CalculatePath({-5, 0, 3}, {5, 0, 3}, path));
    EXPECT_NEAR(path.Length(), 10.0f, 0.1f);
    // Across it now means around one of its ends at x = +-6.
    ASSERT_TRUE(Navigation().Query().CalculatePath({0, 0, 3}, {0, 0, -3}, path));
    // From z = 3 out to x = 6 and back in to z = -3 is 2 * sqrt(6^2 + 3^2), about 13.4 m.
    EXPECT_GT(path.Length(), 2.0f * std::sqrt(36.0f + 9.0f));
}

TEST_F(NavComponents, FailedRebuildKeepsTheWorkingMesh) {
    ASSERT_TRUE(surface->BuildNavMesh());
    const auto before = Navigation().NavMesh();
    // The wall is still there, but obstacles alone give nothing to walk on, so the build has to
    // fail.
    World().ActiveScene()->Find("Ground")->SetActive(false);
    LogCapture capture;
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no ground geometry"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "previous one stays"));
    // The same mesh as before the failed build, not an equal one, so agents and queries keep
    // working on it.
    EXPECT_EQ(Navigation().NavMesh(), before);
    EXPECT_TRUE(Navigation().Query().IsReachable(START, GOAL));
}

TEST_F(NavComponents, AgentWalksAroundTheWallMovingItsTransform) {
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* agent = Agent(START + Vector3(0, 0.5f, 0));
    ASSERT_TRUE(agent->IsOnNavMesh());
    EXPECT_NEAR(agent->GetTransform()->Position().y, 0.0f, 0.15f); // placed onto the mesh

    ASSERT_TRUE(agent->SetDestination(GOAL));
    // True from SetDestination means that the request was taken, not that a path exists; the path
    // is worked out in the next frame.
    EXPECT_FALSE(agent->HasPath());
    EXPECT_TRUE(agent->PathPending());
    Frame();
    EXPECT_TRUE(agent->HasPath());
    EXPECT_FALSE(agent->PathPending());
    EXPECT_GT(agent->RemainingDistance(), 2.0f * std::sqrt(25.0f + 36.0f));

    Transform* t = agent->GetTransform();
    const float seconds = RunUntil(20.0f, [&] {
        // Checked on every frame, so cutting through the wall fails the test even if the agent
        // arrives.
        EXPECT_FALSE(InFootprint(Wall(), t->Position(), 0.3f));
        return FlatDistance(t->Position(), GOAL) < 0.1f;
    });
    // Half the limit given to RunUntil, so running out of time fails here. The way is more than
    // 15.6 m, which needs an average above 1.5 m/s.
    EXPECT_LT(seconds, 10.0f);
    EXPECT_EQ(agent->Destination(), GOAL);
    EXPECT_LT(agent->RemainingDistance(), 0.1f);
}

TEST_F(NavComponents, AgentFollowsScaledTimeAndFacesWhereItWalks) {
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* agent = Agent({-5, 0, -8});
    // Turns fast enough that the facing has settled within the 30 frames below.
    agent->SetAngularSpeed(1000.0f);
    // z = -8 lies beyond the wall's end at -6, so this is a straight walk along +x.
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    Time::SetTimeScale(0.0f);
    Frames(30);
    // With time standing still, 30 frames must not move the agent even though it has a
    // destination.
    EXPECT_LT(FlatDistance(agent->GetTransform()->Position(), {-5, 0, -8}), 1e-4f);
    Time::SetTimeScale(1.0f);
    Frames(30);
    EXPECT_GT(agent->GetTransform()->Position().x, -4.5f);
    // Walking along +x: its forward turned to +x.
    const Vector3 forward = agent->GetTransform()->Forward();
    EXPECT_GT(forward.x, 0.95f);
    EXPECT_GT(agent->Velocity().x, 1.0f);
    EXPECT_GT(agent->DesiredVelocity().x, 1.0f);
}

TEST_F(NavComponents, StoppedAndStoppingDistance) {
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* agent = Agent({-5, 0, -8});
    agent->SetStoppingDistance(3.0f);
    EXPECT_EQ(agent->StoppingDistance(), 3.0f);
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    RunUntil(8.0f, [] { return false; });
    const float left = FlatDistance(agent->GetTransform()->Position(), {5, 0, -8});
    // A range rather than exactly 3, which leaves room for the agent to come to rest a little
    // inside its stopping distance.
    EXPECT_GT(left, 2.0f);
    EXPECT_LT(left, 3.1f);

    // Cleared first, so that from here on only the stopped flag holds the agent back.
    agent->SetStoppingDistance(0.0f);
    agent->SetIsStopped(true);
    EXPECT_TRUE(agent->IsStopped());
    RunUntil(2.0f, [] { return false; });
    EXPECT_NEAR(FlatDistance(agent->GetTransform()->Position(), {5, 0, -8}), left, 0.01f);
    // The walk resumes to the old destination with no new SetDestination, so stopping must not
    // drop it.
    agent->SetIsStopped(false);
    RunUntil(4.0f, [] { return false; });
    EXPECT_LT(FlatDistance(agent->GetTransform()->Position(), {5, 0, -8}), 0.1f);
}

TEST_F(NavComponents, UpdatePositionOffLeavesTheTransformAndWarpMovesIt) {
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* agent = Agent({-5, 0, -8});
    agent->SetUpdatePosition(false);
    EXPECT_FALSE(agent->UpdatePosition());
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    RunUntil(1.0f, [] { return false; });
    // Compared exactly, because the transform must not be written at all while the simulated agent
    // walks on.
    EXPECT_EQ(agent->GetTransform()->Position().x, -5.0f);
    EXPECT_GT(agent->NextPosition().x, -4.0f);

    // Back on, the transform catches up with the simulated position.
    agent->SetUpdatePosition(true);
    Frame();
    EXPECT_LT(Math::Distance(agent->GetTransform()->Position(), agent->NextPosition()), 1e-4f);
    EXPECT_GT(agent->GetTransform()->Position().x, -4.0f);

    ASSERT_TRUE(agent->Warp({-5, 1, 8}));
    // Checked with no frame in between: a warp moves the transform at once, and the height of 1 is
    // brought down onto the mesh.
    EXPECT_LT(FlatDistance(agent->GetTransform()->Position(), {-5, 0, 8}), 0.01f);
    EXPECT_NEAR(agent->GetTransform()->Position().y, 0.0f, 0.15f);

    // Moving the transform from outside moves the agent too; it walks on from there.
    agent->GetTransform()->SetPosition({5, 0, 8});
    Frame();
    // The looser tolerance allows for the step the agent may already take in the frame that picks
    // up the move.
    EXPECT_LT(FlatDistance(agent->NextPosition(), {5, 0, 8}), 0.2f);
    // The destination set at the top still holds after both the warp and the outside move.
    RunUntil(10.0f, [&] { return FlatDistance(agent->GetTransform()->Position(), {5, 0, -8}) < 0.1f; });
    EXPECT_LT(FlatDistance(agent->GetTransform()->Position(), {5, 0, -8}), 0.1f);
}

TEST_F(NavComponents, AgentsJoinOnEnableAndLeaveOnDisableOrDestroy) {
    NavMeshAgent* a = Agent(START);
    NavMeshAgent* b = Agent(GOAL);
    // Agents join as soon as they are added, with no frame run and no mesh built.
    EXPECT_EQ(Navigation().Crowd().AgentCount(), 2);
    // No mesh yet: the request waits for one, and a warp still moves the transform.
    EXPECT_FALSE(a->SetDestination({-5, 0, 8}));
    // The result is false because there is no mesh to land on, yet the transform still goes
    // exactly where it was sent.
    EXPECT_FALSE(b->Warp({3, 0, 3}));
    EXPECT_EQ(b->GetTransform()->Position(), Vector3(3, 0, 3));
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_LT(FlatDistance(b->NextPosition(), {3, 0, 3}), 0.01f);
    // Nobody calls SetDestination again: the request made before the build is served once the mesh
    // exists.
    RunUntil(10.0f, [&] { return FlatDistance(a->GetTransform()->Position(), {-5, 0, 8}) < 0.1f; });
    EXPECT_LT(FlatDistance(a->GetTransform()->Position(), {-5, 0, 8}), 0.1f);

    a->SetEnabled(false);
    EXPECT_EQ(Navigation().Crowd().AgentCount(), 1);
    // Leaving the crowd also drops the path.
    EXPECT_FALSE(a->HasPath());
    LogCapture capture;
    EXPECT_FALSE(a->SetDestination(GOAL));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "SetDestination needs an active"));
    a->SetEnabled(true);
    EXPECT_EQ(Navigation().Crowd().AgentCount(), 2);

    b->GetSceneObject()->SetActive(false);
    EXPECT_EQ(Navigation().Crowd().AgentCount(), 1);
    // Back in the crowd first, so that the count falls because of the Destroy and not because the
    // object was inactive. The count is read after a frame.
    b->GetSceneObject()->SetActive(true);
    World().Destroy(b->GetSceneObject());
    Frame();
    EXPECT_EQ(Navigation().Crowd().AgentCount(), 1);
}

TEST_F(NavComponents, RebuildAfterAddingAnObstacleReroutesWalkingAgents) {
    wall->SetActive(false);
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* agent = Agent(START);
    ASSERT_TRUE(agent->SetDestination(GOAL));
    // Stops the walk part of the way, about 3 m short of the wall's line, so the rebuild hits an
    // agent in motion.
    RunUntil(5.0f, [&] { return agent->GetTransform()->Position().x > -3.0f; });
    const Vector3 before = agent->GetTransform()->Position();

    wall->SetActive(true);
    ASSERT_TRUE(surface->BuildNavMesh());
    // The rebuild must carry agents over where they are, and the destination with them, rather
    // than placing them anew.
    EXPECT_LT(Math::Distance(agent->NextPosition(), before), 0.01f);
    EXPECT_EQ(agent->Destination(), GOAL);
    RunUntil(15.0f, [&] {
        EXPECT_FALSE(InFootprint(Wall(), agent->GetTransform()->Position(), 0.3f));
        return FlatDistance(agent->GetTransform()->Position(), GOAL) < 0.1f;
    });
    EXPECT_LT(FlatDistance(agent->GetTransform()->Position(), GOAL), 0.1f);
}

TEST_F(NavComponents, DisabledSurfaceTakesItsMeshAlong) {
    ASSERT_TRUE(surface->BuildNavMesh());
    surface->SetEnabled(false);
    EXPECT_FALSE(Navigation().HasNavMesh());
    surface->SetEnabled(true);
    // The same mesh comes back with the surface, without another build.
    EXPECT_EQ(Navigation().NavMesh(), surface->GetNavMeshData());
}

TEST_F(NavComponents, FieldsLoadFromSceneData) {
    for (const char* name : {"NavMeshAgent", "NavMeshSurface", "NavMeshSourceTag"})
        ASSERT_NE(TypeRegistry::Find(name), nullptr) << name;
    LoadContext ctx("stage.json");

    SceneObject* house = SceneObject::Create("House");
    house->GetTransform()->SetPosition({0, 0, 0});
    house->GetTransform()->SetLocalScale({2, 1, 1});
    auto* tag = house->AddComponent<NavMeshSourceTag>();
    TypeRegistry::ReadComponentFields(
        *tag, Json::parse(R"({"m_Kind": 1, "m_Center": [0, 1, 0], "m_Size": [1, 2, 12]})"), ctx);
    EXPECT_EQ(tag->GetKind(), NavMeshSourceTag::Kind::Obstacle);
    const NavMeshBox box = tag->WorldBox();
    EXPECT_EQ(box.center, Vector3(0, 1, 0));
    // The loaded size times the object's scale: (1, 2, 12) * (2, 1, 1) = (2, 2, 12).
    EXPECT_EQ(box.size, Vector3(2, 2, 12));

    TypeRegistry::ReadComponentFields(*surface, Json::parse(R"({"m_AgentRadius": 1.0, "m_TileSize": 64})"),
                                      ctx);
    EXPECT_EQ(surface->Settings().agentRadius, 1.0f);
    EXPECT_EQ(surface->Settings().tileSize, 64);

    NavMeshAgent* agent = Agent({-5, 0, -8});
    TypeRegistry::ReadComponentFields(
        *agent,
        Json::parse(R"({"m_Speed": 1.0, "m_Acceleration": 50, "m_StoppingDistance": 0.5, "m_Radius": 0.4})"),
        ctx);
    // Called after the fields are read and before the crowd's parameters are checked, since the
    // agent joined the crowd with its earlier values.
    agent->OnValidate();
    EXPECT_EQ(ctx.ErrorCount(), 0);
    EXPECT_EQ(agent->Speed(), 1.0f);
    EXPECT_EQ(agent->Radius(), 0.4f);
    // Index 0 is this agent, the only one in the test.
    EXPECT_EQ(Navigation().Crowd().Params(0).speed, 1.0f);

    // The walker keeps to its loaded top speed.
    ASSERT_TRUE(surface->BuildNavMesh());
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    float fastest = 0.0f;
    // The probe records the highest speed and never ends the run. At an acceleration of 50 the top
    // speed of 1 is reached in about 0.02 s, and 3 s is too short for the 10 m, so the agent is
    // walking throughout.
    RunUntil(3.0f, [&] {
        fastest = std::max(fastest, glm::length(agent->Velocity()));
        return false;
    });
    EXPECT_GT(fastest, 0.9f);
    EXPECT_LT(fastest, 1.01f);
}

TEST_F(NavComponents, AnObstacleAgentStandsWhereItsTransformIsAndWalkersSteerAroundIt) {
    wall->SetActive(false);
    ASSERT_TRUE(surface->BuildNavMesh());
    // Almost on the straight line from START to GOAL, so the walker cannot arrive without steering
    // round it.
    NavMeshAgent* obstacle = Agent({0, 0, 0.05f});
    obstacle->SetIsObstacle(true);
    // With a speed of 0 the obstacle does not walk by itself; what moves it is the transform set
    // below.
    obstacle->SetSpeed(0.0f);
    NavMeshAgent* walker = Agent(START);
    ASSERT_TRUE(walker->SetDestination(GOAL));
    Transform* body = obstacle->GetTransform();
    Transform* feet = walker->GetTransform();
    // Something else moves the obstacle, a little every frame, as a physics body does.
    float nearest = 1e9f;
    RunUntil(12.0f, [&] {
        // A drift of 0.1 m per second, at most about 1.2 m over the 12 s, so the obstacle stays
        // close to the walker's line.
        body->SetPosition(body->Position() + Vector3(0, 0, -0.1f * Time::DeltaTime()));
        nearest = std::min(nearest, FlatDistance(feet->Position(), body->Position()));
        return FlatDistance(feet->Position(), GOAL) < 0.3f;
    });
    EXPECT_LT(FlatDistance(feet->Position(), GOAL), 0.3f) << "the walker still arrives";
    EXPECT_GT(nearest, obstacle->Radius()) << "it went around the obstacle, not through it";
    // The small tolerance leaves room for the crowd being a frame behind the transform.
    EXPECT_NEAR(FlatDistance(obstacle->NextPosition(), body->Position()), 0.0f, 0.05f)
        << "the crowd has the obstacle where its transform is";
    EXPECT_NEAR(body->Position().x, 0.0f, 1e-4f) << "the crowd never moves the obstacle's transform";
}
