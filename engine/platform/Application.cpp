#include "engine/platform/Application.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Paths.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadContext.h"

#include <fstream>

namespace Engine {
namespace {
Application* s_Current = nullptr;

// Project-wide settings: layer names and which layers meet.
void LoadProjectSettings(World& world) {
    std::filesystem::path file;
    if (!AssetPaths::Resolve("Settings/Project", file))
        return;
    std::string text;
    nlohmann::json doc;
    if (!AssetPaths::ReadText(file, text) || !ParseJson(text, file.string(), doc))
        return;
    if (auto it = doc.find("layers"); it != doc.end()) {
        if (!it->is_array()) {
            Log::Error("{}: /layers: expected an array of names", file.string());
            return;
        }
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
    if (!m_Options.assetsDir.empty())
        AssetPaths::SetRoots({m_Options.assetsDir, BLOCKTOWN_GENERATED_ASSETS});
    if (!m_Options.dataDir.empty())
        Paths::SetPersistentDataPath(m_Options.dataDir);
    m_World = std::make_unique<World>();
    LoadProjectSettings(*m_World);
}

Application::~Application() {
    m_World.reset();
    if (s_Current == this)
        s_Current = nullptr;
}

Application* Application::Current() {
    return s_Current;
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
    if (index >= 0 && index < static_cast<int>(m_SceneNames.size()))
        return m_SceneNames[static_cast<size_t>(index)];
    return s->Name();
}

bool Application::Boot() {
    if (m_Booted)
        return true;
    m_Booted = true;
    m_StartWall = std::chrono::steady_clock::now();
    bool ok = m_World->LoadSceneNow(m_Options.firstScene);
    if (m_StartupHook)
        m_StartupHook();
    return ok;
}

void Application::RunFrame(float realDelta) {
    m_World->RunFrame(realDelta);
    ++m_FramesRun;
}

int Application::Run() {
    if (!Boot())
        Log::Error("the first scene did not load cleanly; running on with what loaded");
    constexpr float FRAME = 1.0f / 60.0f;
    while (!m_QuitRequested && (m_Options.frames < 0 || m_FramesRun < m_Options.frames)) {
        RunFrame(FRAME);
        if (m_FrameObserver && !m_FrameObserver())
            break;
    }
    if (!m_Options.reportPath.empty() && !WriteReport(m_Options.reportPath))
        return 1;
    return 0;
}

bool Application::WriteReport(const std::string& path) const {
    nlohmann::json report;
    report["frames"] = m_FramesRun;
    report["sim_seconds"] = Time::TimeSinceStart();
    report["wall_seconds"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_StartWall).count();
    report["scene"] = RunningSceneName();
    if (m_ReportWriter)
        m_ReportWriter(report);
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        Log::Error("report {} could not be written", path);
        return false;
    }
    out << report.dump(2) << "\n";
    return static_cast<bool>(out);
}

} // namespace Engine
