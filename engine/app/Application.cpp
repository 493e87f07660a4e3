/*
 * Drives one run of the engine, from building the world to the exit report. Construction creates
 * the world, its systems and its scene loader before the project settings are read, since those go
 * into the physics system. Run then picks the windowed runner or the headless path, and both end
 * up in RunOn, which boots once and repeats events, frame, OnFrame, show, timing and wait until
 * something stops it. Finish raises the closing events and writes the report while the world still
 * exists. Signal handlers and the game stop the loop through flags that it reads between steps.
 */
#include "engine/app/Application.h"

#include "engine/core/SafeFile.h"

#include "engine/app/AppSceneLoader.h"
#include "engine/app/FrameSchedule.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SafeFile.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Paths.h"
#include "engine/platform/analytics/AnalyticsOutbox.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadContext.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#ifdef __linux__
#include <sys/resource.h>
#endif

namespace Engine {
namespace {
// The application built last; a destructor clears this only while it still points to that same
// object.
Application* s_Current = nullptr;

// SIGINT and SIGTERM end the run like a closed window: the loop stops at the next frame boundary.
volatile std::sig_atomic_t s_QuitSignal = 0;
// Only sets a flag, as little else is allowed inside a signal handler; KeepRunning reads it before
// each pass of the loop.
extern "C" void OnQuitSignal(int) {
    s_QuitSignal = 1;
}
// Installed for the time of Run only; the handlers found before come back afterwards.
class QuitSignals {
public:
    QuitSignals() {
        // A signal left over from an earlier run in this process must not end this one before its
        // first frame.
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

// The leave-foreground event; only the loop raises it.
Action<>& LeaveForeground() {
    // Shared by the whole process and not owned by an application, so handlers can connect before
    // one exists and stay connected after it is gone.
    static Action<> action;
    return action;
}

// A run with nothing around its frames: no events, nothing shown, no wait.
class HeadlessHost final : public RunHost {
public:
    // The defaults mean no quit, not idle and a frameDelta of 1/60 s, which gives headless runs
    // their fixed step.
    HostEvents PumpEvents() override { return {}; }
    ShownFrame Show() override { return {}; }
    void Wait(double) override {}
    int End() override { return 0; }
};

// Project-wide settings: layer names and which layers meet.
void LoadProjectSettings(World& world) {
    std::filesystem::path file;
    // Without a settings file the layer names and the collision matrix stay as they are, and no
    // error is logged here.
    if (!AssetPaths::Resolve("Settings/Project", file))
        return;
    std::string text;
    nlohmann::json doc;
    if (!AssetPaths::ReadText(file, text) || !ParseJson(text, file.string(), doc))
        return;
    if (auto it = doc.find("layers"); it != doc.end()) {
        // A malformed list ends the whole load, so the collision matrix below is not read either.
        if (!it->is_array()) {
            Log::Error("{}: /layers: expected an array of names", file.string());
            return;
        }
        // The position in the array is the layer number: ["A", null, "B"] names layers 0 and 2 and
        // leaves 1 alone. Entries from Layers::COUNT on are ignored.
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
    if (!m_Options.dataDir.empty())
        Paths::SetPersistentDataPath(m_Options.dataDir);
    m_World = std::make_unique<World>();
    FrameSchedule::Install(*m_World);
    AppSceneLoader::Install(*m_World);
    // Must follow FrameSchedule::Install, which adds the PhysicsSystem that this looks up.
    LoadProjectSettings(*m_World);
}

bool Application::FindAssets(const std::string& assetsDir) {
    const std::filesystem::path programDir = Paths::ProgramFolder();
    std::string found;
    if (!AssetPaths::UseProgramFolders(programDir, assetsDir, found))
        return false;
    std::string roots;
    for (const std::filesystem::path& root : AssetPaths::Roots())
        roots += (roots.empty() ? "" : " and ") + root.string();
    Log::Info("assets: {} (found by {})", roots, found);
    return true;
}

Application::~Application() {
    // The world goes first, while Current() still answers and the other members are alive; the
    // flush after it also covers lines queued during the teardown.
    m_World.reset();
    // The run's last analytics lines reach their files before the program ends.
    AnalyticsOutbox::Flush();
    if (s_Current == this)
        s_Current = nullptr;
}

Application* Application::Current() {
    return s_Current;
}

GraphicsQuality* Application::Quality() const {
    // m_Host is set only inside RunOn, so this is null before and after a run as well as in a
    // headless one.
    return m_Host ? m_Host->Quality() : nullptr;
}

Signal<>& Application::OnLeaveForegroundAction() {
    return LeaveForeground();
}

void Application::NotifyLeaveForeground() {
    LeaveForeground().Invoke();
}

void Application::SetWindowedRunner(std::function<int(Application&)> runner) {
    if (m_WindowedRunner) {
        Log::Error("this program already has a windowed runner; it keeps the first");
        return;
    }
    m_WindowedRunner = std::move(runner);
}

void Application::SetBuildScenes(std::vector<std::string> scenePaths, std::vector<std::string> sceneNames) {
    m_World->SetBuildScenes(std::move(scenePaths));
    m_SceneNames = std::move(sceneNames);
}

std::string Application::RunningSceneName() const {
    Scene* s = m_World->ActiveScene();
    if (!s)
        return "";
    int index = s->BuildIndex();
    // A scene with no build index, or one beyond the names given, falls back to its own name.
    if (index >= 0 && index < static_cast<int>(m_SceneNames.size()))
        return m_SceneNames[static_cast<size_t>(index)];
    return s->Name();
}

bool Application::Boot() {
    if (m_Booted)
        return true;
    // Set before loading, so a startup handler that calls Boot again does not load the scene
    // twice. A failed load counts as booted too, and OnStartup is still raised.
    m_Booted = true;
    m_StartWall = std::chrono::steady_clock::now();
    bool ok = m_World->LoadSceneNow(m_Options.firstScene);
    m_OnStartup.Invoke();
    return ok;
}

void Application::RunFrame(float realDelta) {
    m_World->RunFrame(realDelta);
    ++m_FramesRun;
}

int Application::Run() {
    // Lives until Run returns, so the handlers cover the windowed runner and its headless fallback
    // alike.
    QuitSignals signals;
    // Taken before any window opens, so first_frame_ms includes opening it and loading the scene.
    m_RunStart = std::chrono::steady_clock::now();
    if (m_Options.headless)
        return RunHeadless();
    if (!m_WindowedRunner) {
        Log::Error("this program has no windowed runner; running headless instead");
        return RunHeadless();
    }
    return m_WindowedRunner(*this);
}

bool Application::KeepRunning() const {
    // With frames = 3 the loop goes on at counts 0, 1 and 2 and stops at 3; with 0 it boots and
    // finishes without running a frame.
    return !m_QuitRequested && !s_QuitSignal && (m_Options.frames < 0 || m_FramesRun < m_Options.frames);
}

int Application::RunHeadless() {
    m_Options.headless = true;
    UI::Screen::SetSize(m_Options.width, m_Options.height);
    if (!m_Options.screenshotPath.empty())
        Log::Error("--screenshot needs a window; nothing is drawn in a headless run");
    HeadlessHost host;
    return RunOn(host);
}

int Application::RunOn(RunHost& host) {
    // Set before Boot so that startup handlers can already reach Quality().
    m_Host = &host;
    if (!Boot())
        Log::Error("the first scene did not load cleanly; running on with what loaded");
    while (KeepRunning()) {
        const HostEvents events = host.PumpEvents();
        if (events.quit)
            break;
        if (events.leftForeground)
            NotifyLeaveForeground();
        // An idle pass is not counted as a frame, but it returns to KeepRunning, so a signal or
        // quit request still ends a minimised run.
        if (events.idle)
            continue;
        const auto start = std::chrono::steady_clock::now();
        RunFrame(events.frameDelta);
        m_OnFrame.Invoke();
        // Taken after the OnFrame handlers, so their time counts as simulation.
        const auto simulated = std::chrono::steady_clock::now();
        const ShownFrame shown = m_EndRun ? ShownFrame{} : host.Show();
        TimeFrame(start, simulated, shown);
        if (m_EndRun || shown.last)
            break;
        // Passes the time since the frame began, drawing included, so the host sleeps only for
        // what is left: at 60 fps, 10 ms of work leaves about 6.7 ms.
        host.Wait(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The host ends first because its result becomes the exit code, and m_Host is cleared only
    // afterwards because the report asks it for the quality tier.
    const int code = Finish(host.End());
    m_Host = nullptr;
    return code;
}

void Application::TimeFrame(std::chrono::steady_clock::time_point start,
                            std::chrono::steady_clock::time_point simulated, const ShownFrame& shown) {
    const auto now = std::chrono::steady_clock::now();
    // The first frame shown is the start's (first_frame_ms); the frame statistics are of the
    // frames after it. Unshown frames (headless) all count.
    if (shown.shown && m_FirstFrameSeconds < 0.0) {
        m_FirstFrameSeconds = std::chrono::duration<double>(now - m_RunStart).count();
        return;
    }
    m_FrameTimes.Add(std::chrono::duration<double, std::milli>(now - start).count());
    if (shown.shown) {
        m_FrameParts[0] += std::chrono::duration<double>(simulated - start).count();
        m_FrameParts[1] += shown.drawSeconds;
        m_FrameParts[2] += shown.presentSeconds;
    }
}

int Application::Finish(int code) {
    // Comes before the reports, so what handlers save or change here happens while the world lives
    // and can still show in them.
    NotifyLeaveForeground();
    if (!m_OnExit.Empty())
        m_OnExit.Invoke(BuildReport());
    // Builds a second report after the one for OnExit, so OnReport handlers can run twice in a
    // run. A failed write replaces the host's code with 1.
    if (!m_Options.reportPath.empty() && !WriteReport(m_Options.reportPath))
        return 1;
    return code;
}

nlohmann::json Application::BuildReport() {
    nlohmann::json report;
    report["frames"] = m_FramesRun;
    report["sim_seconds"] = Time::TimeSinceStart();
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
        if (const GraphicsQuality* quality = Quality())
            windowed["quality"] = quality->TierName();
        // The first shown frame is not in the count, so a run of one frame has 0 here; the floor
        // of 1 avoids dividing by zero. For example, 0.5 s summed over 100 frames gives 5 ms.
        const double n = std::max<double>(1.0, static_cast<double>(m_FrameTimes.Count()));
        windowed["simulate_ms"] = m_FrameParts[0] / n * 1000.0;
        windowed["draw_ms"] = m_FrameParts[1] / n * 1000.0;
        windowed["present_ms"] = m_FrameParts[2] / n * 1000.0;
        report["windowed"] = windowed;
    }
    report["frame_ms"] = m_FrameTimes.Summary();
    // Raised last, so handlers see the finished keys and can add to them or replace them.
    m_OnReport.Invoke(report);
    return report;
}

bool Application::WriteReport(const std::string& path) {
    const nlohmann::json report = BuildReport();
    // Replaced whole, never written through whatever lies at the path.
    std::string error;
    if (!SafeFile::Replace(path, report.dump(2) + "\n", error)) {
        Log::Error("report {} could not be written: {}", path, error);
        return false;
    }
    return true;
}

} // namespace Engine
