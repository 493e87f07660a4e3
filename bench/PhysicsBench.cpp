// Cost of one physics step: N dynamic bodies walking on a ground among T static trigger boxes
// (fields and blocks), through the backend alone and through the scene components.
#include "engine/app/FrameSchedule.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

using namespace Engine;

namespace {

constexpr float STEP = 1.0f / 60.0f;
constexpr float AREA = 40.0f;

// Trigger i on a grid over the area.
Vector3 TriggerPosition(int i, int count) {
    // Rounding the root up gives a square grid with room for every trigger: 20 triggers make 5 per
    // side, 8 m apart, and 500 make 23 per side, about 1.74 m apart. The floor of 1 keeps the
    // division below valid for a count of zero.
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))));
    const float spacing = AREA / static_cast<float>(side);
    // The added half cell centres each trigger in its cell. With 20 triggers, number 7 is in
    // column 2, row 1, so x = -20 + 8 * 2.5 = 0 and z = -20 + 8 * 1.5 = -8.
    return {-AREA / 2 + spacing * (0.5f + static_cast<float>(i % side)), 0.5f,
            -AREA / 2 + spacing * (0.5f + static_cast<float>(i / side))};
}

Vector3 WalkerStart(int i) {
    // The remainders spread the walkers without a random source, so every run starts alike.
    // Offsets stay within 0 to 36 m; walker 3 gets 21 and 2, hence x = 1, z = -18.
    return {-AREA / 2 + static_cast<float>((i * 7) % 37), 0.5f,
            -AREA / 2 + static_cast<float>((i * 13) % 37)};
}

// Each walker circles at 3 m/s, so it keeps crossing triggers.
Vector3 WalkVelocity(int i, int step) {
    // 0.02 rad per step is 1.2 rad/s at 60 steps a second, so 3 m/s traces a circle of about 2.5 m
    // radius. Adding i makes the walkers head different ways.
    const float angle = static_cast<float>(step) * 0.02f + static_cast<float>(i);
    return {3.0f * std::cos(angle), 0.0f, 3.0f * std::sin(angle)};
}

void BM_PhysicsWorldStep(benchmark::State& state) {
    const int walkers = static_cast<int>(state.range(0));
    const int triggers = static_cast<int>(state.range(1));
    PhysicsWorld world;
    BodyDesc ground;
    // Half the ground's height below zero, so its top face lies at y = 0.
    ground.position = {0, -0.5f, 0};
    ground.boxSize = {AREA + 10, 1, AREA + 10};
    world.CreateBody(ground);
    for (int i = 0; i < triggers; ++i) {
        BodyDesc t;
        t.position = TriggerPosition(i, triggers);
        t.boxSize = {1, 1, 1};
        t.isTrigger = true;
        world.CreateBody(t);
    }
    std::vector<BodyHandle> bodies;
    for (int i = 0; i < walkers; ++i) {
        BodyDesc d;
        d.type = BodyType::Dynamic;
        d.position = WalkerStart(i);
        d.boxCenter = {0, 0.5f, 0};
        d.freezeRotationX = d.freezeRotationZ = true;
        bodies.push_back(world.CreateBody(d));
    }
    int step = 0;
    long long events = 0;
    for (auto _ : state) {
        // Setting the velocities is inside the timed loop, so its cost counts towards the step.
        for (int i = 0; i < walkers; ++i)
            world.SetVelocity(bodies[static_cast<size_t>(i)], WalkVelocity(i, step));
        world.Step(STEP);
        events += static_cast<long long>(world.TriggerEnters().size() + world.TriggerExits().size());
        ++step;
    }
    // The counter has no averaging flag, so the division by the steps run is done here.
    state.counters["events/step"] =
        benchmark::Counter(static_cast<double>(events) / static_cast<double>(step));
}

void BM_PhysicsSystemStep(benchmark::State& state) {
    const int walkers = static_cast<int>(state.range(0));
    const int triggers = static_cast<int>(state.range(1));
    Log::SetConsoleLevel(LogLevel::Error);
    Time::Reset();
    World world;
    // The scene objects below are created without naming a world, so the world, its systems and
    // its scene come first.
    FrameSchedule::Install(world);
    world.CreateScene("Bench");
    auto* ground = SceneObject::Create("Ground")->AddComponent<BoxCollider>();
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    ground->SetSize({AREA + 10, 1, AREA + 10});
    for (int i = 0; i < triggers; ++i) {
        auto* t = SceneObject::Create("Trigger")->AddComponent<BoxCollider>();
        t->GetTransform()->SetPosition(TriggerPosition(i, triggers));
        t->SetIsTrigger(true);
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < walkers; ++i) {
        SceneObject* o = SceneObject::Create("Walker");
        o->GetTransform()->SetPosition(WalkerStart(i));
        o->AddComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetFreezeRotation(true, false, true);
        bodies.push_back(rb);
    }
    PhysicsSystem& physics = world.GetSystem<PhysicsSystem>();
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < walkers; ++i)
            bodies[static_cast<size_t>(i)]->SetVelocity(WalkVelocity(i, step));
        // Stepped directly rather than through a whole frame, which keeps other systems out of the
        // measurement.
        physics.FixedStep(STEP);
        ++step;
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    // Six cases; the argument order must match range(0) and range(1) in both benchmarks.
    for (int walkers : {1, 10, 100})
        for (int triggers : {20, 500})
            b->Args({walkers, triggers});
    b->ArgNames({"bodies", "triggers"});
}

} // namespace

BENCHMARK(BM_PhysicsWorldStep)->Apply(Sizes);
BENCHMARK(BM_PhysicsSystemStep)->Apply(Sizes);
