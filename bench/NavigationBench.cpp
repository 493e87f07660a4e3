// Navigation costs: stepping a crowd of walkers, and rebuilding a town-sized nav mesh.
#include "engine/core/Log.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMeshBuilder.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Engine;

namespace {

// A 40 x 40 ground with 20 houses of assorted sizes and turns, laid out on a 5 x 4 grid.
void FillTown(NavMeshBuilder& builder) {
    const std::vector<Vector3> ground = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    builder.AddGroundTriangles(ground, std::vector<int>{0, 1, 2, 0, 2, 3});
    for (int i = 0; i < 20; ++i) {
        NavMeshBox house;
        house.center = {-15.0f + static_cast<float>(i % 5) * 7.5f, 1.5f,
                        -10.0f + static_cast<float>(i / 5) * 6.5f};
        house.size = {2.0f + static_cast<float>(i % 3), 3.0f, 2.0f + static_cast<float>((i * 7) % 3)};
        house.rotation = Math::Euler(0.0f, static_cast<float>(i * 17), 0.0f);
        builder.AddObstacleBox(house);
    }
}

void NavMeshRebuildTown(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    NavMeshBuilder builder;
    FillTown(builder);
    for (auto _ : state) {
        std::shared_ptr<NavMeshData> mesh = builder.Build();
        benchmark::DoNotOptimize(mesh);
    }
}
BENCHMARK(NavMeshRebuildTown)->Unit(benchmark::kMillisecond);

// The rebuild after a presentation: one more house, in full (from_previous:0) or from the mesh
// built before it (1). The tiles are the shipped stage's (64 cells).
void NavMeshRebuildAfterOneHouse(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    NavMeshBuildSettings settings;
    settings.tileSize = 64;
    NavMeshBuilder before;
    before.SetSettings(settings);
    FillTown(before);
    const std::shared_ptr<NavMeshData> previous = before.Build();
    NavMeshBuilder after = before;
    NavMeshBox house;
    house.center = {16.0f, 1.5f, 16.0f};
    house.size = {3.0f, 3.0f, 3.0f};
    after.AddObstacleBox(house);
    int rebuilt = 0;
    for (auto _ : state) {
        std::shared_ptr<NavMeshData> mesh = after.Build(state.range(0) == 1 ? previous.get() : nullptr);
        rebuilt = mesh ? mesh->RebuiltTileCount() : -1;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["tiles"] = previous ? previous->TileCount() : 0;
    state.counters["rebuilt"] = rebuilt;
}
BENCHMARK(NavMeshRebuildAfterOneHouse)
    ->ArgName("from_previous")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// Agents walk back and forth between two ends of the town; one Update of 1/60 s per iteration.
void CrowdUpdate(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    const int count = static_cast<int>(state.range(0));
    NavMeshBuilder builder;
    FillTown(builder);
    NavCrowd crowd(count);
    crowd.SetNavMesh(builder.Build());
    std::vector<int> ids;
    std::vector<Vector3> ends[2];
    for (int i = 0; i < count; ++i) {
        const float lane = -18.0f + 36.0f * static_cast<float>(i % 10) / 9.0f;
        const float row = static_cast<float>(i / 10) * 0.5f;
        ends[0].push_back({lane, 0.0f, -18.5f + row});
        ends[1].push_back({-lane, 0.0f, 18.5f - row});
        ids.push_back(crowd.AddAgent(ends[0].back(), {}));
        crowd.SetDestination(ids.back(), ends[1].back());
    }
    std::vector<int> heading(static_cast<size_t>(count), 1);
    for (auto _ : state) {
        crowd.Update(1.0f / 60.0f);
        for (int i = 0; i < count; ++i) {
            if (Math::Distance(crowd.Position(ids[i]), ends[heading[i]][i]) < 1.0f) {
                heading[i] = 1 - heading[i];
                crowd.SetDestination(ids[i], ends[heading[i]][i]);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(CrowdUpdate)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The crowd's step with Detour's own sampling (settings 0) and with ours (1), on the same walks:
// its cost, and how the walking compares: trips finished per simulated minute, mean speed, and
// how often two agents come closer than 80 % of their two radii (per agent per second).
void CrowdSettingsCompare(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    const int count = static_cast<int>(state.range(0));
    NavCrowdSettings settings;
    if (state.range(1) == 0)
        settings.avoidanceDepth = 5;
    NavMeshBuilder builder;
    FillTown(builder);
    NavCrowd crowd(count);
    crowd.SetSettings(settings);
    crowd.SetNavMesh(builder.Build());
    std::vector<int> ids;
    std::vector<Vector3> ends[2];
    for (int i = 0; i < count; ++i) {
        const float lane = -18.0f + 36.0f * static_cast<float>(i % 10) / 9.0f;
        const float row = static_cast<float>(i / 10) * 0.5f;
        ends[0].push_back({lane, 0.0f, -18.5f + row});
        ends[1].push_back({-lane, 0.0f, 18.5f - row});
        ids.push_back(crowd.AddAgent(ends[0].back(), {}));
        crowd.SetDestination(ids.back(), ends[1].back());
    }
    std::vector<int> heading(static_cast<size_t>(count), 1);
    long long trips = 0, closeCalls = 0, steps = 0;
    double speed = 0.0;
    for (auto _ : state) {
        crowd.Update(1.0f / 60.0f);
        state.PauseTiming();
        ++steps;
        for (int i = 0; i < count; ++i) {
            speed += static_cast<double>(glm::length(crowd.Velocity(ids[i])));
            if (Math::Distance(crowd.Position(ids[i]), ends[heading[i]][i]) < 1.0f) {
                heading[i] = 1 - heading[i];
                crowd.SetDestination(ids[i], ends[heading[i]][i]);
                ++trips;
            }
            for (int j = i + 1; j < count; ++j)
                closeCalls += Math::Distance(crowd.Position(ids[i]), crowd.Position(ids[j])) < 0.8f ? 1 : 0;
        }
        state.ResumeTiming();
    }
    const double seconds = static_cast<double>(steps) / 60.0;
    state.counters["trips_per_min"] = static_cast<double>(trips) / seconds * 60.0;
    state.counters["mean_speed"] = speed / static_cast<double>(steps * count);
    state.counters["close_per_agent_s"] = static_cast<double>(closeCalls) / seconds / count;
}
BENCHMARK(CrowdSettingsCompare)
    ->ArgNames({"agents", "ours"})
    ->ArgsProduct({{10, 30, 100}, {0, 1}})
    ->Iterations(3600)
    ->Unit(benchmark::kMicrosecond);

} // namespace
