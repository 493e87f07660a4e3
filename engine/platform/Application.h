#pragma once
// The loop: builds the world, loads the first scene, runs the start-up hook once, then runs frames
// (headless: fixed 1/60 s frames as fast as the CPU allows).
#include "engine/core/World.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class GLRenderer;
enum class QualityTier : uint8_t;

struct ApplicationOptions {
    bool headless = true;
    long long frames = -1; // -1: until quit
    std::uint64_t seed = 1;
    std::string assetsDir; // empty: the project's own assets
    std::string dataDir;   // empty: the default persistent data folder
    std::string reportPath;
    int firstScene = 0;
    int width = 720;
    int height = 1280;
    std::string screenshotPath;
    std::optional<QualityTier> quality; // unset: chosen from the GL renderer
};

class Application {
public:
    explicit Application(ApplicationOptions options);
    ~Application();

    static Application* Current();
    const ApplicationOptions& Options() const { return m_Options; }
    World& GetWorld() { return *m_World; }
    // The window's renderer while a windowed run is going (to change its quality tier); else null.
    GLRenderer* Renderer() const { return m_Renderer; }

    // Scene documents by build index (assets-relative paths).
    void SetBuildScenes(std::vector<std::string> scenePaths, std::vector<std::string> sceneNames);
    // Runs once per run, after the first scene is loaded and before its first frame.
    void SetStartupHook(std::function<void()> hook) { m_StartupHook = std::move(hook); }
    // Adds the game's keys to the exit report.
    void SetReportWriter(std::function<void(nlohmann::json&)> writer) { m_ReportWriter = std::move(writer); }
    // Called after every frame; returning false ends the run (bots, --until-clear).
    void SetFrameObserver(std::function<bool()> observer) { m_FrameObserver = std::move(observer); }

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

private:
    int RunHeadless();
    int RunWindowed();
    int Finish(int code);

    ApplicationOptions m_Options;
    std::unique_ptr<World> m_World;
    std::vector<std::string> m_SceneNames;
    std::function<void()> m_StartupHook;
    std::function<void(nlohmann::json&)> m_ReportWriter;
    std::function<bool()> m_FrameObserver;
    bool m_Booted = false;
    bool m_QuitRequested = false;
    long long m_FramesRun = 0;
    std::chrono::steady_clock::time_point m_StartWall;
    GLRenderer* m_Renderer = nullptr;
    // Windowed: seconds from the start of Run to the first frame shown, and what each frame's
    // work (simulation, drawing, presenting; not the wait for the next frame) took.
    double m_FirstFrameSeconds = -1.0;
    std::vector<float> m_FrameWork;
    double m_FrameParts[3] = {0.0, 0.0, 0.0}; // seconds: simulate, draw, present
};

} // namespace Engine
