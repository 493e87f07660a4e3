/*
 * Owns a whole run, from start-up settings to exit report. The constructor puts the clock, random
 * seed, asset folders and data folder in place before it creates the world, since project settings
 * are read through them. Run picks the headless or the windowed loop; both go through Boot, step
 * the world with RunFrame until a quit flag, the frame limit or the frame observer stops them, and
 * end in Finish. The windowed loop also feeds events, draws and paces frames, and it turns into a
 * headless run when no window or renderer starts. Frame count and timings gather in members that
 * BuildReport reads at the end.
 */
#include "engine/platform/Application.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/debug/ImGuiLayer.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Window.h"
#include "engine/render/Font.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadContext.h"
#include "engine/ui/Screen.h"

#include <SDL.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#ifdef __linux__
#include <sys/resource.h>
#endif

namespace Engine {
namespace {
// The most recently constructed Application that still exists, or null once that one is destroyed.
Application* s_Current = nullptr;

// SIGINT and SIGTERM end the run like a closed window: the loop stops at the next frame boundary.
volatile std::sig_atomic_t s_QuitSignal = 0;
extern "C" void OnQuitSignal(int) {
    // A handler may interrupt any code, so it does no more than set a flag that both loops test
    // before each frame.
    s_QuitSignal = 1;
}
// Installed for the time of Run only; the handlers found before come back afterwards.
class QuitSignals {
public:
    QuitSignals() {
        // Cleared before the handlers go in: a signal from an earlier run must not end this one,
        // and one that arrives right after installation must not be wiped.
        s_QuitSignal = 0;
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_Int);
        sigaction(SIGTERM, &action, &m_Term);
    }
    ~QuitSignals() {
        sigaction(SIGINT, &m_Int, nullptr);
        sigaction(SIGTERM, &m_Term, nullptr);
    }

private:
    struct sigaction m_Int {};
    struct sigaction m_Term {};
};

// Project-wide settings: layer names and which layers meet.
void LoadProjectSettings(World& world) {
    std::filesystem::path file;
    // Without a settings file the world keeps its built-in layer names and collisions, and no
    // error is logged here.
    if (!AssetPaths::Resolve("Settings/Project", file))
        return;
    std::string text;
    nlohmann::json doc;
    if (!AssetPaths::ReadText(file, text) || !ParseJson(text, file.string(), doc))
        return;
    if (auto it = doc.find("layers"); it != doc.end()) {
        if (!it->is_array()) {
            Log::Error("{}: /layers: expected an array of names", file.string());
            // Leaves the whole function, so the collision matrix of this document is not loaded
            // either.
            return;
        }
        // The position in the array is the layer number, and entries past Layers::COUNT are
        // ignored. An entry that is not a string keeps its layer's name: ["A", null, "C"] names
        // layers 0 and 2 and leaves 1 alone.
        for (size_t i = 0; i < it->size() && i < static_cast<size_t>(Layers::COUNT); ++i)
            if ((*it)[i].is_string())
                Layers::SetName(static_cast<int>(i), (*it)[i].get<std::string>());
    }
    LoadContext ctx(file.string());
    world.GetSystem<PhysicsSystem>().LoadLayerCollisionMatrix(doc, ctx);
}
} // namespace

Application::Application(ApplicationOptions options) : m_Options(std::move(options)) {
    s_Current = this;
    Time::Reset();
    Random::InitState(m_Options.seed);
    if (m_Options.findAssets)
        FindAssets();
    if (!m_Options.dataDir.empty())
        Paths::SetPersistentDataPath(m_Options.dataDir);
    // From here on systems may ask for assets, random numbers or the data folder, so the steps
    // above must stay ahead of this one.
    m_World = std::make_unique<World>();
    LoadProjectSettings(*m_World);
}

void Application::FindAssets() {
    char* base = SDL_GetBasePath();
    // SDL hands over a string the caller must free, or null when it cannot tell. The path takes
    // its own copy, so the free below is fine in both cases.
    const std::filesystem::path programDir = base ? base : ".";
    SDL_free(base);
    std::string found;
    if (!AssetPaths::UseProgramFolders(programDir, m_Options.assetsDir, found))
        return;
    std::string roots;
    for (const std::filesystem::path& root : AssetPaths::Roots())
        roots += (roots.empty() ? "" : " and ") + root.string();
    Log::Info("assets: {} (found by {})", roots, found);
}

Application::~Application() {
    // The world goes while s_Current still points here, so objects being torn down can still call
    // Current().
    m_World.reset();
    // A newer Application may have taken the place; its pointer must survive the end of this one.
    if (s_Current == this)
        s_Current = nullptr;
}

Application* Application::Current() {
    return s_Current;
}

Action<>& Application::OnLeaveForegroundAction() {
    // One action for the whole process, made on first use. It is not tied to an Application, so a
    // handler stays subscribed after the Application is gone.
    static Action<> action;
    return action;
}

void Application::SetBuildScenes(std::vector<std::string> scenePaths, std::vector<std::string> sceneNames) {
    // The two lists run in parallel by build index: the world loads from the paths, while the
    // names stay here for RunningSceneName.
    m_World->SetBuildScenes(std::move(scenePaths));
    m_SceneNames = std::move(sceneNames);
}

std::string Application::RunningSceneName() const {
    Scene* s = m_World->ActiveScene();
    if (!s)
        return "";
    int index = s->BuildIndex();
    // An index without a given name falls through to the scene's own name. With two names, build
    // index 1 gives the second one, and index 2 or -1 gives Name().
    if (index >= 0 && index < static_cast<int>(m_SceneNames.size()))
        return m_SceneNames[static_cast<size_t>(index)];
    return s->Name();
}

bool Application::Boot() {
    if (m_Booted)
        return true;
    // Set before the load, so a second call neither loads nor runs the hook again; it returns true
    // even if the first load failed. A caller may therefore boot early and still call Run.
    m_Booted = true;
    m_StartWall = std::chrono::steady_clock::now();
    bool ok = m_World->LoadSceneNow(m_Options.firstScene);
    // Runs after a failed load too, so a hook must not count on a complete scene.
    if (m_StartupHook)
        m_StartupHook();
    return ok;
}

void Application::RunFrame(float realDelta) {
    m_World->RunFrame(realDelta);
    // Counted after the step: code running inside the first frame still sees 0 frames run.
    ++m_FramesRun;
}

int Application::Run() {
    QuitSignals signals;
    return m_Options.headless ? RunHeadless() : RunWindowed();
}

int Application::RunHeadless() {
    // The screen size is set before Boot so that the first scene already starts with it.
    UI::Screen::SetSize(m_Options.width, m_Options.height);
    if (!m_Options.screenshotPath.empty())
        Log::Error("--screenshot needs a window; nothing is drawn in a headless run");
    if (!Boot())
        Log::Error("the first scene did not load cleanly; running on with what loaded");
    constexpr float FRAME = 1.0f / 60.0f;
    // A negative limit means no limit, while 0 runs no frame at all but still boots and writes the
    // report.
    while (!m_QuitRequested && !s_QuitSignal && (m_Options.frames < 0 || m_FramesRun < m_Options.frames)) {
        const auto start = std::chrono::steady_clock::now();
        // The step does not depend on the real time spent, so 600 frames are 10 game seconds on a
        // fast or a slow machine.
        RunFrame(FRAME);
        // The observer is asked inside the timed span, so its cost is part of the frame time.
        const bool more = !m_FrameObserver || m_FrameObserver();
        m_FrameTimes.Add(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!more)
            break;
    }
    return Finish(0);
}

int Application::RunWindowed() {
    // Taken before the loader and the window start, so first_frame_ms covers their start-up as
    // well.
    const auto runStart = std::chrono::steady_clock::now();
    // The font and the sprite pictures are read on a thread of their own while the window and the
    // GL driver start (a software GL spends most of the start loading its compiler).
    Font font;
    SpriteAtlas sprites;
    // Declared after font and sprites, so on an early return it is destroyed, and thereby joined,
    // before the objects it writes to. Until the join below this thread must not touch either of
    // them.
    std::jthread loader([&font, &sprites] {
        font.LoadDefault();
        for (const auto& root : AssetPaths::Roots())
            if (std::filesystem::is_directory(root / "Sprites"))
                sprites.LoadFolder((root / "Sprites").string());
    });
    Window window;
    WindowSettings ws;
    ws.width = m_Options.width;
    ws.height = m_Options.height;
    if (!window.Create(ws)) {
        Log::Error("no window could be opened; running headless instead");
        // Options() then tells the truth about the run. The quit handlers installed by Run stay in
        // place for the headless loop.
        m_Options.headless = true;
        return RunHeadless();
    }
    GLRenderer renderer;
    const QualityTier tier = m_Options.quality ? *m_Options.quality : GLRenderer::DetectTier();
    RendererSettings rendererSettings = RendererSettings::ForTier(tier);
    rendererSettings.programCacheFolder = (Paths::PersistentDataPath() / "shaders").string();
    if (!renderer.Initialize(rendererSettings)) {
        Log::Error("the OpenGL renderer could not start; running headless instead");
        m_Options.headless = true;
        return RunHeadless();
    }
    loader.join();

    World& world = *m_World;
    SceneRenderer& sceneRenderer = world.GetSystem<SceneRenderer>();
    // The scene renderer keeps pointers to these locals, which is one more reason why the world is
    // reset before this function returns.
    sceneRenderer.SetFont(font.IsLoaded() ? &font : nullptr);
    sceneRenderer.SetSprites(&sprites);
    Debug::ImGuiLayer& overlay = world.GetSystem<Debug::ImGuiLayer>();
    overlay.Init(window.NativeHandle(), static_cast<SDL_GLContext>(window.GLContext()));
    InputSystem& input = world.GetSystem<InputSystem>();
    input.AddPlatformSources();
    world.GetSystem<AudioSystem>().OpenDevice();
    // F11 and the key observer see a key before the overlay does. What the overlay consumes never
    // reaches the game's input. Repeats are filtered out, so holding F11 toggles once.
    window.SetEventCallback([&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
            window.ToggleFullscreen();
        if (e.type == SDL_KEYDOWN && !e.key.repeat && m_KeyObserver)
            m_KeyObserver(SDL_GetKeyName(e.key.keysym.sym));
        if (overlay.ProcessEvent(e))
            return;
        input.HandleEvent(e);
    });
    auto fitScreen = [&] {
        Vector2Int size = window.DrawableSize();
        UI::Screen::SetSize(size.x, size.y);
        // 96 dpi stands for a pixel scale of 1, so a scale of 2 gives 192.
        UI::Screen::SetDpi(96.0f * window.PixelScale());
        input.SetScreen(Vector2(size), window.PixelScale());
    };
    // The screen must have its real size, and the renderer must be reachable through Renderer(),
    // before Boot runs scene code and the start-up hook.
    fitScreen();
    m_Renderer = &renderer;
    if (!Boot())
        Log::Error("the first scene did not load cleanly; running on with what loaded");

    RenderFrame frame;
    bool minimized = false;
    // Started after Boot, so the time spent loading does not show up in the first frame's delta.
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!m_QuitRequested && !s_QuitSignal && (m_Options.frames < 0 || m_FramesRun < m_Options.frames)) {
        WindowEvents events = window.PumpEvents();
        if (events.quit)
            break;
        if (events.focusLost || events.minimized)
            OnLeaveForegroundAction().Invoke();
        if (events.minimized)
            minimized = true;
        // Tested after minimized, so when both arrive in one pump the window counts as restored.
        if (events.restored)
            minimized = false;
        if (events.resized)
            fitScreen();
        Uint64 now = SDL_GetPerformanceCounter();
        float real = static_cast<float>(static_cast<double>(now - last) / freq);
        // Moved on even while minimized, so the first frame after a restore gets roughly the last
        // 50 ms sleep as its delta and not the whole absence.
        last = now;
        if (minimized) {
            // The game clock stands still while nobody can see it.
            SDL_Delay(50);
            continue;
        }
        // Headless-like determinism is not needed here: a frame is as long as it really was.
        RunFrame(m_Options.fixedFrames ? 1.0f / 60.0f : std::min(real, 0.25f));
        if (m_FrameObserver && !m_FrameObserver())
            break;
        // The three time stamps split the frame without gaps: simulate from now to here, draw up
        // to drawn, present up to presented. Their sum is spent.
        const Uint64 simulated = SDL_GetPerformanceCounter();
        sceneRenderer.BuildFrame(frame, window.DrawableSize());
        renderer.Render(frame, window.DrawableSize());
        overlay.Draw();
        // A screenshot is read from the last frame before it is presented.
        const bool screenshotFrame =
            !m_Options.screenshotPath.empty() && m_Options.frames >= 0 && m_FramesRun >= m_Options.frames;
        const Uint64 drawn = SDL_GetPerformanceCounter();
        // The contents of the back buffer are undefined after a swap, so the frame to be captured
        // is left unswapped. With frames = 10 this is the tenth, because RunFrame has already
        // raised the count to 10.
        if (!screenshotFrame)
            window.SwapBuffers();
        const Uint64 presented = SDL_GetPerformanceCounter();
        // The frame's work, without the wait for the next one. The first frame's time is the
        // start's (first_frame_ms); the frame statistics are of the frames after it.
        const double spent = static_cast<double>(presented - now) / freq;
        // Negative means no frame has been finished yet, which BuildReport also uses to tell
        // whether there are windowed figures to give.
        if (m_FirstFrameSeconds < 0.0) {
            m_FirstFrameSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
            // The CPU copies are dropped only once the renderer holds the pictures itself.
            if (renderer.HoldsSprites(sprites))
                sprites.ReleasePixels(); // the textures have them
        } else {
            m_FrameTimes.Add(spent * 1000.0);
            m_FrameParts[0] += static_cast<double>(simulated - now) / freq;
            m_FrameParts[1] += static_cast<double>(drawn - simulated) / freq;
            m_FrameParts[2] += static_cast<double>(presented - drawn) / freq;
        }
        if (screenshotFrame)
            break;
        // Sleeps for what is left of the frame. At 60 fps with 5 ms spent, 11.67 ms remain and
        // SDL_Delay gets 11; with 1 ms or less left there is no sleep. A wait inside SwapBuffers
        // is already part of spent, so it is not waited for twice.
        int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
        double wait = 1.0 / fps - spent;
        if (wait > 0.001)
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    int code = 0;
    if (!m_Options.screenshotPath.empty()) {
        if (renderer.ScreenshotWindow(m_Options.screenshotPath, window.DrawableSize()))
            Log::Info("screenshot written to {}", m_Options.screenshotPath);
        else
            code = 1;
    }
    // The report reads the active scene and the renderer's tier, so it must be finished while both
    // still exist.
    code = Finish(code);
    // Scene objects go before the renderer and the window they were drawn in.
    m_World.reset();
    m_Renderer = nullptr;
    renderer.Shutdown();
    return code;
}

int Application::Finish(int code) {
    // Ending the run counts as leaving the foreground, so whatever subscribers do at that moment
    // also happens on exit.
    OnLeaveForegroundAction().Invoke();
    // The report is built anew for each taker: with an exit observer and a report path, the report
    // writer runs twice.
    if (m_ExitObserver)
        m_ExitObserver(BuildReport());
    // A report that cannot be written replaces the code passed in with 1.
    if (!m_Options.reportPath.empty() && !WriteReport(m_Options.reportPath))
        return 1;
    return code;
}

nlohmann::json Application::BuildReport() const {
    nlohmann::json report;
    report["frames"] = m_FramesRun;
    report["sim_seconds"] = Time::TimeSinceStart();
    // Counted from Boot, unlike first_frame_ms, which counts from the start of the windowed run.
    report["wall_seconds"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_StartWall).count();
    report["scene"] = RunningSceneName();
    if (m_FirstFrameSeconds >= 0.0) {
        // Windowed runs: how long the first frame took to appear, the tier it was drawn at, the
        // memory peak, and where the work of each later frame went on average (`frame_ms` has
        // their times): the game's step, handing the frame to GL, and presenting it (where a
        // software GL finishes drawing).
        nlohmann::json windowed;
        windowed["first_frame_ms"] = m_FirstFrameSeconds * 1000.0;
#ifdef __linux__
        rusage usage{};
        if (getrusage(RUSAGE_SELF, &usage) == 0)
            windowed["peak_memory_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
#endif
        if (m_Renderer != nullptr)
            windowed["quality"] = QualityTierName(m_Renderer->Tier());
        // The parts are sums in seconds over the frames after the first, the same ones
        // m_FrameTimes holds. A sum of 1.2 s over 100 frames gives 12 ms; the floor of 1 avoids
        // dividing by zero when there was just one frame.
        const double n = std::max<double>(1.0, static_cast<double>(m_FrameTimes.Count()));
        windowed["simulate_ms"] = m_FrameParts[0] / n * 1000.0;
        windowed["draw_ms"] = m_FrameParts[1] / n * 1000.0;
        windowed["present_ms"] = m_FrameParts[2] / n * 1000.0;
        report["windowed"] = windowed;
    }
    report["frame_ms"] = m_FrameTimes.Summary();
    // Called last, so the game's writer sees the finished engine keys and can add to them or
    // replace them.
    if (m_ReportWriter)
        m_ReportWriter(report);
    return report;
}

bool Application::WriteReport(const std::string& path) const {
    const nlohmann::json report = BuildReport();
    // An earlier report at this path is replaced, not appended to.
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        Log::Error("report {} could not be written", path);
        return false;
    }
    out << report.dump(2) << "\n";
    return static_cast<bool>(out);
}

} // namespace Engine
