// Frame cost of drawing the game's own stage at 720x1280: the scene turned into a render frame,
// drawn, and waited for on the GPU. The shipped town is booted as the program boots it (boot
// scene skipped, start-up managers, save file in a temporary folder); the stress stage is that
// town with 4000 blocks lying, 200 in flight and 30 walkers. The simulation steps between timed
// frames, outside the timing. Each case runs at every quality tier (tier:0 low, 1 medium, 2 high).
// Needs a display (xvfb-run -a -s "-screen 0 1280x1400x24"); without
// one the cases report an error.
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
#include "engine/framestep/FrameBuilder.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/MeshData.h"
#include "engine/gfx/RenderFrame.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/gfx/gl/GLRenderer.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/window/Window.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SpriteFolder.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Screen.h"
#include "support/AllocationCounter.h"
#include "support/AnalyticsSandbox.h"
#include "support/StageLoad.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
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
constexpr int TIMED_FRAMES = 240;
constexpr int LYING_BLOCKS = 4000;
constexpr int FLYING_BLOCKS = 200;
constexpr int WALKERS = 30;

struct GLContext {
    Window window;
    GLRenderer renderer;
    Font font;
    SpriteAtlas sprites;
    bool ready = false;
};

GLContext* Context() {
    static std::unique_ptr<GLContext> context = [] {
        auto c = std::make_unique<GLContext>();
        WindowSettings settings;
        settings.title = "blocktown stage render bench";
        settings.highDpi = false;
        settings.resizable = false;
        c->ready = c->window.Create(settings) && c->renderer.Initialize();
        if (c->ready) {
            FontLibrary::LoadDefault(c->font);
            for (const auto& root : AssetPaths::Roots())
                if (std::filesystem::is_directory(root / "Sprites"))
                    LoadSpriteFolder(c->sprites, (root / "Sprites").string());
        }
        return c;
    }();
    if (!context->ready)
        return nullptr;
    context->window.MakeCurrent();
    return context.get();
}

// The game as the program runs it, on the main game scene, without its loop.
class StageRun {
public:
    explicit StageRun(GLContext& gl) : m_GL(gl) {
        m_App = Games::Apps::GameWiring::StartHeadless(m_Sandbox.DataPath());
        m_Size = gl.window.DrawableSize();
        UI::Screen::SetSize(m_Size.x, m_Size.y);
        World().GetSystem<InputSystem>().SetScreen(Vector2(m_Size));
        FrameBuilder& scene = World().GetSystem<FrameBuilder>();
        scene.SetFont(gl.font.IsLoaded() ? &gl.font : nullptr);
        scene.SetSprites(&gl.sprites);
    }
    ~StageRun() {
        m_App.reset();
        Games::Apps::AppInitializer::ResetInstance();
        Layers::Reset();
        UI::Screen::Reset();
    }

    Engine::World& World() { return m_App->GetWorld(); }
    bool Boot() { return m_App->Boot(); }
    void Step() { m_App->RunFrame(FRAME); }
    // Until play has begun and the camera has settled on the player.
    bool RunToPlay() {
        for (int i = 0; i < 5 * 60; ++i) {
            Step();
            const auto* flow = World().FindObjectOfType<MainGameStateManager>();
            if (flow && flow->IsPlaying() && i > 3 * 60)
                return true;
        }
        return false;
    }

    // One timed frame: the scene turned into a frame, drawn and finished; the seconds of each part
    // and the heap allocations made on the way.
    void Draw(double& buildSeconds, double& renderSeconds, std::size_t& allocations) {
        using Clock = std::chrono::steady_clock;
        const BenchSupport::AllocationCounter counter;
        const auto start = Clock::now();
        World().GetSystem<FrameBuilder>().BuildFrame(m_Frame, m_Size);
        const auto built = Clock::now();
        m_GL.renderer.Render(m_Frame, m_Size);
        m_GL.window.SwapBuffers();
        m_GL.renderer.Finish();
        const auto drawn = Clock::now();
        m_Triangles += m_GL.renderer.Stats().triangles;
        m_ShadowRedraws += m_GL.renderer.Stats().shadowMapRedrawn ? 1 : 0;
        buildSeconds += std::chrono::duration<double>(built - start).count();
        renderSeconds += std::chrono::duration<double>(drawn - built).count();
        allocations += counter.Count();
    }
    const RenderFrame& Frame() const { return m_Frame; }
    double Triangles() const { return m_Triangles; }
    int ShadowRedraws() const { return m_ShadowRedraws; }

private:
    GLContext& m_GL;
    TestSupport::AnalyticsSandbox m_Sandbox;
    std::unique_ptr<Application> m_App;
    Vector2Int m_Size{0, 0};
    RenderFrame m_Frame;
    double m_Triangles = 0;
    int m_ShadowRedraws = 0;
};

using BenchSupport::SetFields;

// The blocks of the stress stage: a carpet lying around the player and a steady stream in flight.
class BlockLoad {
public:
    void Lay(BlockCreator& creator, Vector3 centre) {
        const int columns = 80;
        for (int i = 0; i < LYING_BLOCKS; ++i) {
            Block* block = creator.Get();
            if (!block)
                return;
            block->SetEnableCollider(false);
            const float x = static_cast<float>(i % columns - columns / 2) * 0.55f;
            const float z = static_cast<float>(i / columns) * 0.55f - 13.0f;
            block->GetTransform()->SetPosition(centre + Vector3(x, 0.0f, z));
            ++m_Lying;
        }
    }
    // Tops the stream of blocks in flight up to FLYING_BLOCKS.
    void KeepFlying(BlockCreator& creator, Vector3 centre) { m_Flying.Keep(creator, centre, FLYING_BLOCKS); }
    int Lying() const { return m_Lying; }
    int Flying() const { return m_Flying.Count(); }

private:
    BenchSupport::FlyingBlocks m_Flying;
    int m_Lying = 0;
};

struct FrameCosts {
    double build = 0;
    double render = 0;
    std::size_t allocations = 0;
    int shadowRedraws = 0;
    double triangles = 0;
};

// The case's quality tier (its argument), set on the shared renderer.
bool UseTier(benchmark::State& state, GLContext& gl) {
    const auto tier = static_cast<QualityTier>(state.range(0));
    state.SetLabel(QualityTierName(tier));
    return gl.renderer.SetTier(tier);
}

// Triangles of every mesh in the frame at full detail, seen or not (what a peer engine is given).
double SceneTriangles(const RenderFrame& frame) {
    static const std::vector<double> perKind = [] {
        std::vector<double> counts;
        for (const MeshData& mesh : {MeshData::Cube(), MeshData::RoundedCube(), MeshData::Plane(),
                                     MeshData::Quad(), MeshData::Sphere(), MeshData::Cylinder()})
            counts.push_back(static_cast<double>(mesh.TriangleCount()));
        return counts;
    }();
    double total = 0;
    for (const MeshInstance& m : frame.meshes)
        if (static_cast<size_t>(m.mesh) < perKind.size())
            total += perKind[static_cast<size_t>(m.mesh)];
    return total;
}

void Report(benchmark::State& state, const StageRun& run, GLContext& gl, FrameCosts costs) {
    const double frames = static_cast<double>(state.iterations());
    costs.triangles = run.Triangles();
    costs.shadowRedraws = run.ShadowRedraws();
    const RenderStats& stats = gl.renderer.Stats();
    state.counters["build_ms"] = costs.build * 1000.0 / frames;
    state.counters["render_ms"] = costs.render * 1000.0 / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(costs.allocations) / frames;
    state.counters["meshes"] = static_cast<double>(run.Frame().meshes.size());
    state.counters["draws"] = stats.drawCalls;
    state.counters["triangles"] = costs.triangles / frames;
    state.counters["scene_triangles"] = SceneTriangles(run.Frame());
    state.counters["culled"] = stats.culled;
    state.counters["shadow_redraws"] = static_cast<double>(costs.shadowRedraws) / frames;
    state.counters["ui_quads"] = stats.overlayQuads;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}

void BM_DrawShippedStage(benchmark::State& state) {
    GLContext* gl = Context();
    if (gl == nullptr) {
        state.SkipWithError("no OpenGL 3.3 window (run under xvfb-run)");
        return;
    }
    if (!UseTier(state, *gl)) {
        state.SkipWithError("the quality tier could not be set");
        return;
    }
    StageRun run(*gl);
    if (!run.Boot() || !run.RunToPlay()) {
        state.SkipWithError("the main game did not reach play");
        return;
    }
    FrameCosts costs;
    for (auto _ : state) {
        state.PauseTiming();
        run.Step();
        state.ResumeTiming();
        run.Draw(costs.build, costs.render, costs.allocations);
    }
    Report(state, run, *gl, costs);
}
BENCHMARK(BM_DrawShippedStage)
    ->ArgName("tier")
    ->DenseRange(static_cast<int>(QualityTier::Low), static_cast<int>(QualityTier::High))
    ->Iterations(TIMED_FRAMES)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DrawStressStage(benchmark::State& state) {
    GLContext* gl = Context();
    if (gl == nullptr) {
        state.SkipWithError("no OpenGL 3.3 window (run under xvfb-run)");
        return;
    }
    if (!UseTier(state, *gl)) {
        state.SkipWithError("the quality tier could not be set");
        return;
    }
    StageRun run(*gl);
    if (!run.Boot()) {
        state.SkipWithError("the main game did not load");
        return;
    }
    // The pool may make every block the stress stage needs; read before its first frame.
    BlockCreator* creator = BlockCreator::Instance();
    if (!creator) {
        state.SkipWithError("the main game has no block pool");
        return;
    }
    SetFields(*creator, {{"m_MaxCreate", LYING_BLOCKS + FLYING_BLOCKS + 400}});
    if (!run.RunToPlay()) {
        state.SkipWithError("the main game did not reach play");
        return;
    }
    SceneObject* player = run.World().ActiveScene()->Find("Player");
    const Vector3 centre = player ? player->GetTransform()->Position() : Vector3(0.0f);
    BlockLoad blocks;
    blocks.Lay(*creator, centre);
    const int walkers = BenchSupport::AddWalkers(run.World(), WALKERS);
    for (int i = 0; i < 120; ++i) {
        blocks.KeepFlying(*creator, centre);
        run.Step();
    }
    if (blocks.Lying() < LYING_BLOCKS || blocks.Flying() < FLYING_BLOCKS || walkers < WALKERS) {
        state.SkipWithError("the stress stage could not be filled");
        return;
    }
    FrameCosts costs;
    for (auto _ : state) {
        state.PauseTiming();
        blocks.KeepFlying(*creator, centre);
        run.Step();
        state.ResumeTiming();
        run.Draw(costs.build, costs.render, costs.allocations);
    }
    Report(state, run, *gl, costs);
    state.counters["walkers"] = walkers;
    state.counters["blocks_flying"] = blocks.Flying();
}
BENCHMARK(BM_DrawStressStage)
    ->ArgName("tier")
    ->DenseRange(static_cast<int>(QualityTier::Low), static_cast<int>(QualityTier::High))
    ->Iterations(TIMED_FRAMES)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
