// One headless frame of the shipped town under load, through RunFrame with the real components:
// blocks lying still (colliders on, as on a field), blocks in flight to a stage object, and
// walkers. Cases as {lying, in flight, walkers}; the first row of each group varies one of them.
// Only RunFrame is timed; keeping the flight stream full is not.
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "Games/Scenes/MainGame/MainGameStateManager.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayer.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerTargetPointer.h"
#include "Games/Scenes/MainGame/Objects/Block.h"
#include "Games/Scenes/MainGame/Objects/BlockCreator.h"
#include "engine/app/Application.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Screen.h"
#include "support/AnalyticsSandbox.h"
#include "support/StageLoad.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Engine;
using Games::Scenes::MainGame::MainGameStateManager;
using Games::Scenes::MainGame::NonPlayers::NonPlayer;
using Games::Scenes::MainGame::NonPlayers::NonPlayerTargetPointer;
using Games::Scenes::MainGame::Objects::Block;
using Games::Scenes::MainGame::Objects::BlockCreator;

constexpr float FRAME = 1.0f / 60.0f;

using BenchSupport::SetFields;

// Owns one booted town for one benchmark case. Fill must succeed before KeepFlying and Step are
// used for timing, because it finds the block pool and sets the wanted numbers.
class StressRun {
public:
    StressRun() {
        m_App = Games::Apps::GameWiring::StartHeadless(m_Sandbox.DataPath());
        UI::Screen::SetSize(720, 1280);
    }
    // The application goes first, while the singletons its objects may use are still there. The
    // resets matter because the next case builds its own StressRun in the same process.
    ~StressRun() {
        m_App.reset();
        Games::Apps::AppInitializer::ResetInstance();
        Layers::Reset();
        UI::Screen::Reset();
    }

    Engine::World& World() { return m_App->GetWorld(); }
    void Step() { m_App->RunFrame(FRAME); }

    // Boots the town and fills it; false when the load could not be reached.
    bool Fill(int lying, int flying, int walkers) {
        m_FlyingWanted = flying;
        if (!m_App->Boot())
            return false;
        m_Creator = BlockCreator::Instance();
        if (!m_Creator)
            return false;
        // Raises the pool's limit after Boot has created it and before the first frame is stepped.
        // For 4000 lying and 200 in flight it becomes 4600.
        SetFields(*m_Creator, {{"m_MaxCreate", lying + flying + 400}});
        if (!RunToPlay())
            return false;
        SceneObject* player = World().ActiveScene()->Find("Player");
        m_Centre = player ? player->GetTransform()->Position() : Vector3(0.0f);
        // A carpet under the town, out of everyone's reach: lying still, colliders on.
        const int columns = 128;
        // Fills rows of 128 along x, from -35.2 to 34.65. 16000 blocks make 125 rows, with z from
        // -35 to 33.2.
        for (int i = 0; i < lying; ++i) {
            Block* block = m_Creator->Get();
            if (!block)
                return false;
            const float x = static_cast<float>(i % columns - columns / 2) * 0.55f;
            const float z = static_cast<float>(i / columns) * 0.55f - 35.0f;
            block->GetTransform()->SetPosition(Vector3(x, -20.0f, z));
            ++m_Lying;
        }
        m_Walkers = BenchSupport::AddWalkers(World(), walkers);
        // Two simulated seconds of running in, topped up before each step, so timing starts with
        // the stream already in flight.
        for (int i = 0; i < 120; ++i) {
            KeepFlying();
            Step();
        }
        // Lying and flying must match exactly, while more walkers than asked for are accepted.
        return m_Lying == lying && Flying() == flying && m_Walkers >= walkers;
    }

    // Tops the stream of blocks in flight up to the wanted number.
    void KeepFlying() { m_Flying.Keep(*m_Creator, m_Centre, m_FlyingWanted); }
    int Flying() const { return m_Flying.Count(); }
    int Walkers() const { return m_Walkers; }

private:
    // Steps at least 182 frames, about three seconds, even if play begins sooner, and gives up
    // after 300.
    bool RunToPlay() {
        for (int i = 0; i < 5 * 60; ++i) {
            Step();
            const auto* flow = World().FindObjectOfType<MainGameStateManager>();
            if (flow && flow->IsPlaying() && i > 3 * 60)
                return true;
        }
        return false;
    }

    // Declared before the application, so its data path exists when the application starts and it
    // is destroyed after it.
    TestSupport::AnalyticsSandbox m_Sandbox;
    std::unique_ptr<Application> m_App;
    // Borrowed from the running world and null until Fill finds it; KeepFlying dereferences it
    // without a check.
    BlockCreator* m_Creator = nullptr;
    Vector3 m_Centre{0.0f};
    BenchSupport::FlyingBlocks m_Flying;
    int m_FlyingWanted = 0;
    int m_Lying = 0;
    int m_Walkers = 0;
};

void BM_StressStep(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    const int lying = static_cast<int>(state.range(0));
    const int flying = static_cast<int>(state.range(1));
    const int walkers = static_cast<int>(state.range(2));
    StressRun run;
    if (!run.Fill(lying, flying, walkers)) {
        state.SkipWithError("the stress stage could not be filled");
        return;
    }
    std::vector<double> frames;
    // Reserved up front so that storing a sample does not reallocate between frames.
    frames.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        run.KeepFlying();
        const auto start = std::chrono::steady_clock::now();
        run.Step();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // UseManualTime makes the benchmark report this value, which is how the top-up above stays
        // out of the result.
        state.SetIterationTime(seconds);
        frames.push_back(seconds * 1e6);
    }
    std::sort(frames.begin(), frames.end());
    // Reads the sorted samples by rank, so there must be at least one. With 600 frames, 0.99 * 599
    // is 593.01, cut to index 593, which leaves six slower frames above it.
    state.counters["p99_us"] = frames[static_cast<size_t>(0.99 * static_cast<double>(frames.size() - 1))];
    state.counters["max_us"] = frames.back();
    state.counters["walkers"] = run.Walkers();
    state.counters["flying"] = run.Flying();
}
// The first row is the base: the next two raise the lying blocks, two more the flying ones, two
// more the walkers, and the last raises all three. The fixed 600 iterations give p99 and max the
// same sample count in each case.
BENCHMARK(BM_StressStep)
    ->ArgNames({"lying", "flying", "walkers"})
    ->Args({1000, 0, 10})
    ->Args({4000, 0, 10})
    ->Args({16000, 0, 10})
    ->Args({1000, 200, 10})
    ->Args({1000, 800, 10})
    ->Args({1000, 0, 30})
    ->Args({1000, 0, 100})
    ->Args({4000, 200, 30})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
