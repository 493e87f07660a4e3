#include "engine/app/windowed/WindowedRunner.h"

#include "engine/app/Application.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenALBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/ImGuiLayer.h"
#include "engine/debug/window/ImGuiWindow.h"
#include "engine/framestep/SceneRenderer.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/gfx/gl/GLRenderer.h"
#include "engine/input/InputSystem.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/platform/Paths.h"
#include "engine/platform/window/Window.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SpriteFolder.h"
#include "engine/scene/AssetPaths.h"
#include "engine/ui/Screen.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace Engine {
namespace {

// The window's renderer as the loop offers it to the game's settings.
class RendererQuality final : public GraphicsQuality {
public:
    explicit RendererQuality(GLRenderer& renderer) : m_Renderer(renderer) {}
    QualityTier Tier() const override { return m_Renderer.Tier(); }
    const char* TierName() const override { return QualityTierName(m_Renderer.Tier()); }
    bool SetTier(QualityTier tier) override { return m_Renderer.SetTier(tier); }
    QualityTier DetectedTier() const override { return GLRenderer::DetectTier(); }

private:
    GLRenderer& m_Renderer;
};

} // namespace

void WindowedRunner::Install(Application& app) {
    app.SetWindowedRunner(&WindowedRunner::Run);
}

int WindowedRunner::Run(Application& app) {
    const auto runStart = std::chrono::steady_clock::now();
    // The font and the sprite pictures are read on a thread of their own while the window and the
    // GL driver start (a software GL spends most of the start loading its compiler).
    Font font;
    SpriteAtlas sprites;
    std::jthread loader([&font, &sprites] {
        FontLibrary::LoadDefault(font);
        for (const auto& root : AssetPaths::Roots())
            if (std::filesystem::is_directory(root / "Sprites"))
                LoadSpriteFolder(sprites, (root / "Sprites").string());
    });
    Window window;
    WindowSettings ws;
    ws.width = app.m_Options.width;
    ws.height = app.m_Options.height;
    if (!window.Create(ws)) {
        Log::Error("no window could be opened; running headless instead");
        app.m_Options.headless = true;
        return app.RunHeadless();
    }
    GLRenderer renderer;
    const QualityTier tier = app.m_Options.quality ? *app.m_Options.quality : GLRenderer::DetectTier();
    RendererSettings rendererSettings = RendererSettings::ForTier(tier);
    // A data folder this run cannot write keeps no program cache (the programs are built each start).
    if (!Paths::IsPersistentDataReadOnly())
        rendererSettings.programCacheFolder = (Paths::PersistentDataPath() / "shaders").string();
    if (!renderer.Initialize(rendererSettings)) {
        Log::Error("the OpenGL renderer could not start; running headless instead");
        app.m_Options.headless = true;
        return app.RunHeadless();
    }
    loader.join();
    // The sprite pages go to the GL driver before the scene loads, and the atlas lets go of its
    // copy at once: the start's memory peak holds one copy of them, not two.
    renderer.UploadSprites(sprites);
    if (renderer.HoldsSprites(sprites))
        sprites.ReleasePixels();

    World& world = *app.m_World;
    SceneRenderer& sceneRenderer = world.GetSystem<SceneRenderer>();
    sceneRenderer.SetFont(font.IsLoaded() ? &font : nullptr);
    sceneRenderer.SetSprites(&sprites);
    Debug::ImGuiLayer& overlay = world.GetSystem<Debug::ImGuiLayer>();
    Debug::StartOnWindow(overlay, window.NativeHandle(), static_cast<SDL_GLContext>(window.GLContext()));
    InputSystem& input = world.GetSystem<InputSystem>();
    SdlInput::AddTouchSources(input);
    world.GetSystem<AudioSystem>().UseDevice(OpenALBackend::Open());
    window.SetEventCallback([&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
            window.ToggleFullscreen();
        if (e.type == SDL_KEYDOWN && !e.key.repeat && app.m_KeyObserver)
            app.m_KeyObserver(SDL_GetKeyName(e.key.keysym.sym));
        if (Debug::ProcessWindowEvent(overlay, e))
            return;
        SdlInput::HandleEvent(input, e);
    });
    auto fitScreen = [&] {
        Vector2Int size = window.DrawableSize();
        UI::Screen::SetSize(size.x, size.y);
        UI::Screen::SetDpi(96.0f * window.PixelScale());
        input.SetScreen(Vector2(size), window.PixelScale());
    };
    fitScreen();
    RendererQuality quality(renderer);
    app.m_Quality = &quality;
    if (!app.Boot())
        Log::Error("the first scene did not load cleanly; running on with what loaded");

    RenderFrame frame;
    bool minimized = false;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (app.KeepRunning()) {
        WindowEvents events = window.PumpEvents();
        if (events.quit)
            break;
        if (events.focusLost || events.minimized)
            Application::NotifyLeaveForeground();
        if (events.minimized)
            minimized = true;
        if (events.restored)
            minimized = false;
        if (events.resized)
            fitScreen();
        Uint64 now = SDL_GetPerformanceCounter();
        float real = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        if (minimized) {
            // The game clock stands still while nobody can see it.
            SDL_Delay(50);
            continue;
        }
        // Headless-like determinism is not needed here: a frame is as long as it really was.
        app.RunFrame(app.m_Options.fixedFrames ? 1.0f / 60.0f : std::min(real, 0.25f));
        if (app.m_FrameObserver && !app.m_FrameObserver())
            break;
        const Uint64 simulated = SDL_GetPerformanceCounter();
        sceneRenderer.BuildFrame(frame, window.DrawableSize());
        renderer.Render(frame, window.DrawableSize());
        overlay.Draw();
        // A screenshot is read from the last frame before it is presented.
        const bool screenshotFrame = !app.m_Options.screenshotPath.empty() && app.m_Options.frames >= 0 &&
                                     app.m_FramesRun >= app.m_Options.frames;
        const Uint64 drawn = SDL_GetPerformanceCounter();
        if (!screenshotFrame)
            window.SwapBuffers();
        const Uint64 presented = SDL_GetPerformanceCounter();
        // The frame's work, without the wait for the next one. The first frame's time is the
        // start's (first_frame_ms); the frame statistics are of the frames after it.
        const double spent = static_cast<double>(presented - now) / freq;
        if (app.m_FirstFrameSeconds < 0.0) {
            app.m_FirstFrameSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
        } else {
            app.m_FrameTimes.Add(spent * 1000.0);
            app.m_FrameParts[0] += static_cast<double>(simulated - now) / freq;
            app.m_FrameParts[1] += static_cast<double>(drawn - simulated) / freq;
            app.m_FrameParts[2] += static_cast<double>(presented - drawn) / freq;
        }
        if (screenshotFrame)
            break;
        int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
        double wait = 1.0 / fps - spent;
        if (wait > 0.001)
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    int code = 0;
    if (!app.m_Options.screenshotPath.empty()) {
        if (renderer.ScreenshotWindow(app.m_Options.screenshotPath, window.DrawableSize()))
            Log::Info("screenshot written to {}", app.m_Options.screenshotPath);
        else
            code = 1;
    }
    code = app.Finish(code);
    // Scene objects go before the renderer and the window they were drawn in.
    app.m_World.reset();
    app.m_Quality = nullptr;
    renderer.Shutdown();
    return code;
}

} // namespace Engine
