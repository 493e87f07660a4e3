// Frame cost of the GL renderer at the game's 720x1280: N instanced boxes with shadows and 200
// particles, timed to the GPU's finish. Needs a display (xvfb-run -a -s "-screen 0 1280x1280x24");
// without one the GL cases report an error and the CPU-side cases still run.
#include "engine/gfx/Font.h"
#include "engine/gfx/RenderFrame.h"
#include "engine/gfx/TextLayout.h"
#include "engine/gfx/gl/GLRenderer.h"
#include "engine/gfx/gl/InstanceBatcher.h"
#include "engine/gfx/gl/OverlayBuilder.h"
#include "engine/platform/window/Window.h"
#include "engine/render/FontLibrary.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <memory>

namespace {

using namespace Engine;

// A square town of boxes around the origin, a ground under it and 200 additive sparks.
void FillScene(RenderFrame& frame, int boxes) {
    frame.Clear();
    frame.camera.position = {0.0f, 22.0f, -26.0f};
    // The view direction is target minus position, here (0, -22, 28), so the camera looks down at
    // a point just past the origin.
    frame.camera.rotation = Math::LookRotation(Vector3(0.0f, 0.0f, 2.0f) - frame.camera.position);
    frame.environment.shadows.radius = 24.0f;
    MeshInstance ground;
    ground.mesh = MeshKind::Plane;
    ground.model = glm::scale(Matrix4(1.0f), Vector3(80.0f, 1.0f, 80.0f));
    ground.color = {0.8f, 0.92f, 0.78f, 1.0f};
    ground.castShadows = false;
    frame.meshes.push_back(ground);
    // Makes the stack about half as tall as it is wide. For 1000 boxes the cube root of 250 is
    // 6.3, doubled 12.6, rounded up 13: layers of 169, six of them, the last partly full.
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<float>(boxes) / 4.0f) * 2.0f));
    const Color palette[] = {
        {0.95f, 0.4f, 0.4f, 1}, {0.45f, 0.62f, 0.95f, 1}, {1.0f, 0.86f, 0.45f, 1}, {0.6f, 0.88f, 0.7f, 1}};
    for (int i = 0; i < boxes; ++i) {
        // x runs fastest, then z, then y: with a side of 13, box 200 gets x 5, z 2, y 1. With no
        // boxes the side is 0, but the loop body that divides by it does not run.
        int x = i % side, z = (i / side) % side, y = i / (side * side);
        MeshInstance box;
        box.mesh = MeshKind::RoundedCube;
        // The scale applies before the translation, so the grid offsets stay in world units.
        box.model = glm::translate(Matrix4(1.0f), Vector3(static_cast<float>(x - side / 2) * 0.55f,
                                                          0.25f + 0.5f * static_cast<float>(y),
                                                          static_cast<float>(z - side / 2) * 0.55f)) *
                    glm::scale(Matrix4(1.0f), Vector3(0.5f));
        box.color = palette[i % 4];
        frame.meshes.push_back(box);
    }
    for (int i = 0; i < 200; ++i) {
        Particle p;
        float a = static_cast<float>(i) * 0.37f;
        p.position = {std::cos(a) * 6.0f, 3.0f + static_cast<float>(i % 10) * 0.3f, std::sin(a) * 6.0f};
        p.size = 0.4f;
        p.color = {1.0f, 0.9f, 0.5f, 0.7f};
        // Even indices are additive and odd ones are not, so the frame holds 100 of each.
        p.additive = (i % 2) == 0;
        frame.particles.push_back(p);
    }
}

// The renderer is declared after the window and so is destroyed first, while the window still
// exists.
struct GLContext {
    Window window;
    GLRenderer renderer;
    bool ready = false;
};

GLContext* Context() {
    // Built on the first call and shared by later ones. A failed start is kept too: later calls
    // return null without trying again.
    static std::unique_ptr<GLContext> context = [] {
        auto c = std::make_unique<GLContext>();
        WindowSettings settings;
        settings.title = "blocktown render bench";
        settings.highDpi = false;
        c->ready = c->window.Create(settings) && c->renderer.Initialize();
        return c;
    }();
    return context->ready ? context.get() : nullptr;
}

void BM_RenderBoxesAndParticles(benchmark::State& state) {
    GLContext* gl = Context();
    if (gl == nullptr) {
        state.SkipWithError("no OpenGL 3.3 window (run under xvfb-run)");
        return;
    }
    RenderFrame frame;
    FillScene(frame, static_cast<int>(state.range(0)));
    const Vector2Int size = gl->window.DrawableSize();
    for (auto _ : state) {
        gl->renderer.Render(frame, size);
        gl->window.SwapBuffers();
        // Waits for the GPU inside the timed loop; without it an iteration could end with its
        // drawing still queued.
        gl->renderer.Finish();
    }
    state.counters["draws"] = gl->renderer.Stats().drawCalls;
    state.counters["triangles"] = gl->renderer.Stats().triangles;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time is used because CPU time would leave out the wait for the GPU.
BENCHMARK(BM_RenderBoxesAndParticles)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU share of a frame: sorting instances into batches.
void BM_BatchInstances(benchmark::State& state) {
    RenderFrame frame;
    FillScene(frame, static_cast<int>(state.range(0)));
    InstanceBatcher batcher;
    for (auto _ : state) {
        batcher.Build(frame.meshes, static_cast<int>(MeshKind::Count));
        benchmark::DoNotOptimize(batcher.Instances().data());
    }
    // Items are boxes; the ground is batched as well, so 1000 boxes mean 1001 instances per pass.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BatchInstances)->Arg(1000)->Arg(4000);

// Building a screen of UI: 40 panels and 40 labels of mixed Latin and Japanese.
void BM_BuildOverlay(benchmark::State& state) {
    Font font;
    FontLibrary::LoadDefault(font);
    SpriteAtlas sprites;
    TextLayout layout;
    TextSettings settings;
    settings.size = 28.0f;
    // Laid out once and shared by the 40 labels, so the timed loop does not include text layout.
    layout.Build(font, "Stage 12  \xE3\x83\x96\xE3\x83\xAD\xE3\x83\x83\xE3\x82\xAF x 24", settings);
    RenderFrame frame;
    frame.sprites = &sprites;
    // Rows are 30 apart and panels 28 high, so the last one ends at 1198, inside the 1280 of the
    // screen.
    for (int i = 0; i < 40; ++i) {
        float y = static_cast<float>(i) * 30.0f;
        frame.ui.push_back(UiItem::Quad({10, y, 300, 28}, SpriteAtlas::WHITE, Color::White()));
        frame.ui.push_back(UiItem::Text(layout, font, {14, y + 28}, Color::Black()));
    }
    OverlayBuilder builder;
    for (auto _ : state) {
        builder.Build(frame, {720, 1280});
        benchmark::DoNotOptimize(builder.Vertices().data());
    }
    state.SetItemsProcessed(state.iterations() * builder.QuadCount());
}
BENCHMARK(BM_BuildOverlay);

} // namespace
