// Cost of the non-player walkers per frame as their number grows: each frame runs every walker's
// state machine, its walk animation and the crowd step that moves them. Walkers cycle between
// random target points for the whole run, so the frames measured are steady-state ones.
#include "Games/Scenes/MainGame/NonPlayers/NonPlayer.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerManager.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerTargetPointer.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSourceTag.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/TypeRegistry.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

using namespace Engine;
using namespace Games::Scenes::MainGame::NonPlayers;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Fields as a scene document gives them; "." names the component's own object.
void SetFields(Component& component, const Json& fields) {
    LoadContext ctx("bench");
    // The root is the component's own object, which is what "." resolves to.
    ctx.SetRoot(component.GetSceneObject());
    TypeRegistry::ReadComponentFields(component, fields, ctx);
    // Runs whatever reading the fields put off, before the context goes out of scope.
    ctx.RunDeferred();
}

SceneObject* Source(const char* name, NavMeshSourceTag::Kind kind, Vector3 position, Vector3 size) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform()->SetPosition(position);
    auto* tag = o->AddComponent<NavMeshSourceTag>();
    tag->SetKind(kind);
    tag->SetSize(size);
    return o;
}

// Legs that swing with "Walk", as on the stage's characters.
std::shared_ptr<AnimatorController> WalkCycle() {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("Walk");
    AnimationClip clip;
    clip.name = "Walk";
    clip.speedParameter = "Walk";
    clip.weightParameter = "Walk";
    // Keys are time and value over one cycle. The second curve mirrors the first, so at 0.25 one
    // leg is at 30 and the other at -30.
    const AnimationCurve swing({{0, 0}, {0.25f, 30}, {0.5f, 0}, {0.75f, -30}, {1, 0}});
    const AnimationCurve counter({{0, 0}, {0.25f, -30}, {0.5f, 0}, {0.75f, 30}, {1, 0}});
    // The track names must match the child objects that BuildStage creates under each walker.
    clip.tracks.push_back({"LegL", {}, swing});
    clip.tracks.push_back({"LegR", {}, counter});
    controller->AddClip(clip);
    return controller;
}

// A 30 x 30 ground with a ring of obstacles, 12 target points and `count` walkers, all walking.
void BuildStage(int count) {
    Source("Ground", NavMeshSourceTag::Kind::Ground, {0, -0.05f, 0}, {30, 0.1f, 30});
    for (int i = 0; i < 8; ++i) {
        // Eight steps of 45 degrees on a circle of radius 8; i = 2 gives (0, 1, 8). Neighbours are
        // about 6.1 apart and 2 wide, which leaves gaps to walk through.
        const float a = static_cast<float>(i) * Math::PI / 4.0f;
        Source("Obstacle", NavMeshSourceTag::Kind::Obstacle, {8 * std::cos(a), 1, 8 * std::sin(a)},
               {2, 2, 2});
    }
    // The ground and obstacles must exist by now, since the mesh is built here once and not again.
    SceneObject::Create("Surface")->AddComponent<NavMeshSurface>()->BuildNavMesh();
    SceneObject::Create("NonPlayerManager")->AddComponent<NonPlayerManager>();
    for (int i = 0; i < 12; ++i) {
        // A grid of four columns and three rows: i = 5 lands at x -4, z 0.
        SceneObject* t = SceneObject::Create("Target");
        t->GetTransform()->SetPosition(
            {-12.0f + static_cast<float>(i % 4) * 8.0f, 0.0f, -12.0f + static_cast<float>(i / 4) * 12.0f});
        t->AddComponent<NonPlayerTargetPointer>();
    }
    // One controller is shared by all the walkers; each has its own Animator.
    const std::shared_ptr<AnimatorController> walk = WalkCycle();
    for (int i = 0; i < count; ++i) {
        SceneObject* w = SceneObject::Create("Walker");
        // Ten to a row, 2.9 apart. A hundred walkers fill ten rows, from x -13 to 13.1 and z -4 to
        // 4.1, within the 30 x 30 ground.
        w->GetTransform()->SetPosition(
            {-13.0f + static_cast<float>(i % 10) * 2.9f, 0.0f, -4.0f + static_cast<float>(i / 10) * 0.9f});
        SceneObject::Create("LegL", w->GetTransform());
        SceneObject::Create("LegR", w->GetTransform());
        auto* agent = w->AddComponent<NavMeshAgent>();
        agent->SetStoppingDistance(0.3f);
        w->AddComponent<Animator>()->SetController(walk);
        // Comes after the agent and the animator are added, because both fields are looked up on
        // this same object.
        SetFields(*w->AddComponent<NonPlayer>(), {{"m_NavMeshAgent", "."}, {"m_Animator", "."}});
    }
}

void WalkerFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    const int count = static_cast<int>(state.range(0));
    Time::Reset();
    Random::InitState(11);
    World world;
    // The walkers' one system, as the frame schedule runs it: the measure is theirs alone.
    world.Schedule(FramePhase::Update, {&world.AddSystem<NavigationSystem>()});
    world.CreateScene("Walkers");
    BuildStage(count);
    world.RunFrame(FRAME); // first frames: everyone registers
    NonPlayerManager* manager = NonPlayerManager::Instance();
    manager->Init();
    manager->StartMoveNonPlayers();
    for (int i = 0; i < 120; ++i)
        world.RunFrame(FRAME);

    BenchSupport::AllocationCounter allocations;
    for (auto _ : state)
        world.RunFrame(FRAME);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["walkers"] = count;
    int walking = 0;
    for (NonPlayer* w : world.FindObjectsOfType<NonPlayer>())
        walking += w->CurrState() == NonPlayer::State::Move ? 1 : 0;
    state.counters["walking_at_end"] = walking;
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                            static_cast<double>(state.iterations()));
}
BENCHMARK(WalkerFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
