#pragma once
// The loop: builds the world with the frame schedule's systems, installs its scene loader, loads
// the first scene, raises OnStartup once, then runs frames on a host (RunHost.h): headless, fixed
// 1/60 s frames as fast as the CPU allows; in a window, the windowed runner's host
// (engine/app/windowed), which a program that shows the game installs. Nothing here needs SDL,
// OpenGL or OpenAL.
#include "engine/app/GraphicsQuality.h"
#include "engine/app/RunHost.h"
#include "engine/core/Action.h"
#include "engine/core/World.h"
#include "engine/platform/FrameTimes.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct ApplicationOptions {
    bool headless = true;
    long long frames = -1; // -1: until quit
    std::uint64_t seed = 1;
    std::string dataDir; // empty: the default persistent data folder
    std::string reportPath;
    int firstScene = 0;
    int width = 720;
    int height = 1280;
    std::string screenshotPath;
    std::optional<QualityTier> quality; // unset: chosen from the GL renderer
    bool fixedFrames = false;           // windowed: every frame is 1/60 s of game time (recorded sessions)
};

class Application {
public:
    explicit Application(ApplicationOptions options);
    ~Application();

    static Application* Current();
    // The program's own run, before an application is built: sets the asset roots found beside
    // the executable (a non-empty `assetsDir` replaces the assets folder) and names them in the
    // log. False, with an error line, when there is no usable assets folder (tests set theirs).
    static bool FindAssets(const std::string& assetsDir);
    // Raised on the main thread when the player may be leaving: the window loses focus or is
    // minimised, or the run is about to end (window closed, SIGINT, SIGTERM, frame limit). What
    // must not be lost is written then. Only the loop raises it (a host reports the window's events).
    static Signal<>& OnLeaveForegroundAction();
    const ApplicationOptions& Options() const { return m_Options; }
    World& GetWorld() { return *m_World; }
    // The window's picture quality while a windowed run is going (to change its tier); else null.
    GraphicsQuality* Quality() const;
    // How a run that asks for a window is shown (the program's: WindowedRunner::Install): it
    // opens the window and runs the loop on it (RunOn). Without one such a run logs an error and
    // runs headless. A program has one: a second is refused with an error.
    void SetWindowedRunner(std::function<int(Application&)> runner);

    // Scene documents by build index (assets-relative paths).
    void SetBuildScenes(std::vector<std::string> scenePaths, std::vector<std::string> sceneNames);
    // Raised once per run, after the first scene is loaded and before its first frame.
    Signal<>& OnStartup() { return m_OnStartup; }
    // Raised after every frame (bots, --until-clear, tools); a handler ends the run with EndRun.
    Signal<>& OnFrame() { return m_OnFrame; }
    // Raised while the exit report is built: handlers add the game's keys.
    Signal<nlohmann::json&>& OnReport() { return m_OnReport; }
    // Raised once at the end of the run with the exit report (written or not), while the world lives.
    Signal<const nlohmann::json&>& OnExit() { return m_OnExit; }
    // Keeps a connection for as long as the application lives: a program's wiring of handlers
    // that have no object of their own to hold it (GameWiring).
    void Keep(Connection connection) { m_Kept.push_back(std::move(connection)); }

    // Loads the first scene and raises OnStartup (a run does this itself).
    bool Boot();
    void RunFrame(float realDelta);
    // Runs to the frame limit or a quit request (in a window unless headless); writes the report;
    // the process exit code.
    int Run();
    // The loop: boots, then runs frames on `host` to the end of the run and writes the report;
    // the process exit code. Headless runs and the windowed runner both run through it.
    int RunOn(RunHost& host);
    // A run without a window (also what a windowed runner falls back to when its window or
    // renderer cannot start): from then on the options say headless.
    int RunHeadless();
    void RequestQuit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }
    // Ends the run once the frame now running is done; that frame is not shown.
    void EndRun() { m_EndRun = true; }
    long long FramesRun() const { return m_FramesRun; }
    // Ends the world now, its scene objects and systems: a windowed run does so before the
    // renderer and the window they were drawn in go. Only after the run.
    void ReleaseWorld() { m_World.reset(); }
    // Name of the running scene by build index ("MainGame").
    std::string RunningSceneName() const;
    bool WriteReport(const std::string& path);
    // The exit report as it stands now.
    nlohmann::json BuildReport();

private:
    // Raises OnLeaveForegroundAction.
    static void NotifyLeaveForeground();
    // No quit asked for (by the game, SIGINT or SIGTERM) and the frame limit not reached.
    bool KeepRunning() const;
    // Notes what a frame's work took (the loop's part, from its start to `simulated`, and the
    // host's showing of it).
    void TimeFrame(std::chrono::steady_clock::time_point start,
                   std::chrono::steady_clock::time_point simulated, const ShownFrame& shown);
    int Finish(int code);

    ApplicationOptions m_Options;
    std::unique_ptr<World> m_World;
    std::vector<std::string> m_SceneNames;
    Action<> m_OnStartup;
    Action<> m_OnFrame;
    Action<nlohmann::json&> m_OnReport;
    Action<const nlohmann::json&> m_OnExit;
    std::vector<Connection> m_Kept;
    std::function<int(Application&)> m_WindowedRunner;
    RunHost* m_Host = nullptr; // while a run goes
    bool m_Booted = false;
    bool m_QuitRequested = false;
    bool m_EndRun = false;
    long long m_FramesRun = 0;
    FrameTimes m_FrameTimes;
    std::chrono::steady_clock::time_point m_RunStart;
    std::chrono::steady_clock::time_point m_StartWall;
    // Shown runs: seconds from the start of Run to the first frame shown, and the summed parts of
    // the later frames' work (not the wait for the next frame).
    double m_FirstFrameSeconds = -1.0;
    double m_FrameParts[3] = {0.0, 0.0, 0.0}; // seconds: simulate, draw, present
};

} // namespace Engine
