#include "Games/Apps/GameWiring.h"

#include "Games/Scenes/RunReport.h"
#include "Games/Scenes/SceneNameExtensions.h"
#include "Games/Startups/Startup.h"
#include "engine/platform/Application.h"

namespace Games::Apps {

using Scenes::SceneNameExtensions;

std::vector<std::string> GameWiring::ScenePaths() {
    std::vector<std::string> paths;
    for (Scenes::SceneName sceneName : SceneNameExtensions::ALL)
        paths.push_back(SceneNameExtensions::ToScenePath(sceneName));
    return paths;
}

void GameWiring::Install(Engine::Application& app) {
    std::vector<std::string> names;
    for (Scenes::SceneName sceneName : SceneNameExtensions::ALL)
        names.emplace_back(SceneNameExtensions::ToName(sceneName));
    app.SetBuildScenes(ScenePaths(), std::move(names));
    app.SetStartupHook(&Startups::Startup::Initialize);
    app.SetReportWriter(&Scenes::RunReport::Write);
}

} // namespace Games::Apps
