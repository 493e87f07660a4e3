#include "engine/app/windowed/WindowedRunner.h"

#include "engine/app/Application.h"
#include "engine/app/RunHost.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenALBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/ImGuiLayer.h"
#include "engine/debug/window/ImGuiWindow.h"
#include "engine/framestep/FrameBuilder.h"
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
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

// The window as the loop's host: its events before a frame; after it the scene drawn, the debug
// overlay over it, presented; then the wait for the target frame rate.
class WindowHost final : public RunHost {
public:
    WindowHost(Application& app, Window& window, GLRenderer& renderer, InputSystem& input,
               FrameBuilder& frameBuilder, Debug::ImGuiLayer& overlay)
        : m_App(app), m_Window(window), m_Renderer(renderer), m_Input(input), m_FrameBuilder(frameBuilder),
          m_Overlay(overlay), m_Quality(renderer) {
        m_Window.SetEventCallback([this](const SDL_Event& e) {
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                m_Window.ToggleFullscreen();
            if (Debug::ProcessWindowEvent(m_Overlay, e))
                return;
            SdlInput::HandleEvent(m_Input, e);
        });
        FitScreen();
        m_Last = SDL_GetPerformanceCounter();
    }
    ~WindowHost() override { m_Window.SetEventCallback(nullptr); }

    HostEvents PumpEvents() override {
        HostEvents out;
        const WindowEvents events = m_Window.PumpEvents();
        if (events.quit) {
            out.quit = true;
            return out;
        }
        out.leftForeground = events.focusLost || events.minimized;
        if (events.minimized)
            m_Minimized = true;
        if (events.restored)
            m_Minimized = false;
        if (events.resized)
            FitScreen();
        const Uint64 now = SDL_GetPerformanceCounter();
        const float real = static_cast<float>(static_cast<double>(now - m_Last) / m_Frequency);
        m_Last = now;
        if (m_Minimized) {
            // The game clock stands still while nobody can see it.
            SDL_Delay(50);
            out.idle = true;
            return out;
        }
        // Headless-like determinism is not needed here: a frame is as long as it really was.
        out.frameDelta = m_App.Options().fixedFrames ? 1.0f / 60.0f : std::min(real, 0.25f);
        return out;
    }

    ShownFrame Show() override {
        const Uint64 start = SDL_GetPerformanceCounter();
        m_FrameBuilder.BuildFrame(m_Frame, m_Window.DrawableSize());
        m_Renderer.Render(m_Frame, m_Window.DrawableSize());
        m_Overlay.Draw();
        const ApplicationOptions& options = m_App.Options();
        ShownFrame shown;
        shown.shown = true;
        // A screenshot is read from the last frame before it is presented.
        shown.last =
            !options.screenshotPath.empty() && options.frames >= 0 && m_App.FramesRun() >= options.frames;
        const Uint64 drawn = SDL_GetPerformanceCounter();
        if (!shown.last)
            m_Window.SwapBuffers();
        const Uint64 presented = SDL_GetPerformanceCounter();
        shown.drawSeconds = static_cast<double>(drawn - start) / m_Frequency;
        shown.presentSeconds = static_cast<double>(presented - drawn) / m_Frequency;
        return shown;
    }

    void Wait(double spentSeconds) override {
        const int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
        const double wait = 1.0 / fps - spentSeconds;
        if (wait > 0.001)
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }

    int End() override {
        const std::string& path = m_App.Options().screenshotPath;
        if (path.empty())
            return 0;
        if (!m_Renderer.ScreenshotWindow(path, m_Window.DrawableSize()))
            return 1;
        Log::Info("screenshot written to {}", path);
        return 0;
    }

    GraphicsQuality* Quality() override { return &m_Quality; }

private:
    void FitScreen() {
        const Vector2Int size = m_Window.DrawableSize();
        UI::Screen::SetSize(size.x, size.y);
        UI::Screen::SetDpi(96.0f * m_Window.PixelScale());
        m_Input.SetScreen(Vector2(size), m_Window.PixelScale());
    }

    Application& m_App;
    Window& m_Window;
    GLRenderer& m_Renderer;
    InputSystem& m_Input;
    FrameBuilder& m_FrameBuilder;
    Debug::ImGuiLayer& m_Overlay;
    RendererQuality m_Quality;
    RenderFrame m_Frame;
    bool m_Minimized = false;
    Uint64 m_Last = 0;
    const double m_Frequency = static_cast<double>(SDL_GetPerformanceFrequency());
};

} // namespace

void WindowedRunner::Install(Application& app) {
    app.SetWindowedRunner(&WindowedRunner::Run);
}

int WindowedRunner::Run(Application& app) {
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
    const ApplicationOptions& options = app.Options();
    Window window;
    WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    if (!window.Create(ws)) {
        Log::Error("no window could be opened; running headless instead");
        return app.RunHeadless();
    }
    GLRenderer renderer;
    const QualityTier tier = options.quality ? *options.quality : GLRenderer::DetectTier();
    RendererSettings rendererSettings = RendererSettings::ForTier(tier);
    // A data folder this run cannot write keeps no program cache (the programs are built each start).
    if (!Paths::IsPersistentDataReadOnly())
        rendererSettings.programCacheFolder = (Paths::PersistentDataPath() / "shaders").string();
    if (!renderer.Initialize(rendererSettings)) {
        Log::Error("the OpenGL renderer could not start; running headless instead");
        return app.RunHeadless();
    }
    loader.join();
    // The sprite pages go to the GL driver before the scene loads, and the atlas lets go of its
    // copy at once: the start's memory peak holds one copy of them, not two.
    renderer.UploadSprites(sprites);
    if (renderer.HoldsSprites(sprites))
        sprites.ReleasePixels();

    World& world = app.GetWorld();
    FrameBuilder& frameBuilder = world.GetSystem<FrameBuilder>();
    frameBuilder.SetFont(font.IsLoaded() ? &font : nullptr);
    frameBuilder.SetSprites(&sprites);
    Debug::ImGuiLayer& overlay = world.GetSystem<Debug::ImGuiLayer>();
    Debug::StartOnWindow(overlay, window.NativeHandle(), static_cast<SDL_GLContext>(window.GLContext()));
    InputSystem& input = world.GetSystem<InputSystem>();
    SdlInput::AddTouchSources(input);
    world.GetSystem<AudioSystem>().UseDevice(OpenALBackend::Open());
    int code = 0;
    {
        WindowHost host(app, window, renderer, input, frameBuilder, overlay);
        code = app.RunOn(host);
    }
    // Scene objects go before the renderer and the window they were drawn in.
    app.ReleaseWorld();
    renderer.Shutdown();
    return code;
}

} // namespace Engine
