#pragma once
// The loop: builds the world, installs its scene loader, loads the first scene, runs the start-up
// hook once, then runs frames (headless: fixed 1/60 s frames as fast as the CPU allows). A window,
// its renderer and the sound device come from the windowed runner (engine/app/windowed), which a
// program that shows the game installs; nothing here needs SDL, OpenGL or OpenAL.
#include "engine/app/GraphicsQuality.h"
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

class WindowedRunner;

struct ApplicationOptions {
    bool headless = true;
    long long frames = -1; // -1: until quit
    std::uint64_t seed = 1;
    // The program's own run: the asset folders are found beside the executable (tests set theirs).
    bool findAssets = false;
    std::string assetsDir; // with findAssets, replaces the assets folder found beside the program
    std::string dataDir;   // empty: the default persistent data folder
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
    // Raised on the main thread when the player may be leaving: the window loses focus or is
    // minimised, or the run is about to end (window closed, SIGINT, SIGTERM, frame limit). What
    // must not be lost is written then. Only the loop and its windowed runner raise it.
    static Signal<>& OnLeaveForegroundAction();
    const ApplicationOptions& Options() const { return m_Options; }
    World& GetWorld() { return *m_World; }
    // The window's picture quality while a windowed run is going (to change its tier); else null.
    GraphicsQuality* Quality() const { return m_Quality; }
    // How a run that asks for a window is shown (the program's: WindowedRunner::Install). Without
    // one such a run logs an error and runs headless.
    void SetWindowedRunner(std::function<int(Application&)> runner) { m_WindowedRunner = std::move(runner); }

    // Scene documents by build index (assets-relative paths).
    void SetBuildScenes(std::vector<std::string> scenePaths, std::vector<std::string> sceneNames);
    // Runs once per run, after the first scene is loaded and before its first frame.
    void SetStartupHook(std::function<void()> hook) { m_StartupHook = std::move(hook); }
    // Adds the game's keys to the exit report.
    void SetReportWriter(std::function<void(nlohmann::json&)> writer) { m_ReportWriter = std::move(writer); }
    // Called after every frame; returning false ends the run (bots, --until-clear).
    void SetFrameObserver(std::function<bool()> observer) { m_FrameObserver = std::move(observer); }
    // Adds an observer after the ones already set; the run ends when any of them says so.
    void AddFrameObserver(std::function<bool()> observer) {
        if (!m_FrameObserver) {
            m_FrameObserver = std::move(observer);
            return;
        }
        m_FrameObserver = [first = std::move(m_FrameObserver), second = std::move(observer)] {
            const bool a = first();
            const bool b = second();
            return a && b;
        };
    }
    // Called once at the end of the run with the exit report (written or not), while the world lives.
    void SetExitObserver(std::function<void(const nlohmann::json&)> observer) {
        m_ExitObserver = std::move(observer);
    }

    // Loads the first scene and runs the start-up hook (Run does this itself).
    bool Boot();
    void RunFrame(float realDelta);
    // Runs to the frame limit or a quit request (in a window unless headless); writes the report;
    // the process exit code.
    int Run();
    void RequestQuit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }
    // Name of the running scene by build index ("MainGame").
    std::string RunningSceneName() const;
    bool WriteReport(const std::string& path) const;
    // The exit report as it stands now.
    nlohmann::json BuildReport() const;

private:
    friend class WindowedRunner;

    // Raises OnLeaveForegroundAction.
    static void NotifyLeaveForeground();
    // Sets the asset roots found beside the executable and names them in the log.
    void FindAssets();
    int RunHeadless();
    // No quit asked for (by the game, SIGINT or SIGTERM) and the frame limit not reached.
    bool KeepRunning() const;
    int Finish(int code);

    ApplicationOptions m_Options;
    std::unique_ptr<World> m_World;
    std::vector<std::string> m_SceneNames;
    std::function<void()> m_StartupHook;
    std::function<void(nlohmann::json&)> m_ReportWriter;
    std::function<bool()> m_FrameObserver;
    std::function<void(const nlohmann::json&)> m_ExitObserver;
    std::function<int(Application&)> m_WindowedRunner;
    bool m_Booted = false;
    bool m_QuitRequested = false;
    long long m_FramesRun = 0;
    FrameTimes m_FrameTimes;
    std::chrono::steady_clock::time_point m_StartWall;
    GraphicsQuality* m_Quality = nullptr;
    // Windowed: seconds from the start of Run to the first frame shown, and the summed parts of
    // the later frames' work (not the wait for the next frame).
    double m_FirstFrameSeconds = -1.0;
    double m_FrameParts[3] = {0.0, 0.0, 0.0}; // seconds: simulate, draw, present
};

} // namespace Engine
