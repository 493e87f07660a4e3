/*
 * Connects the game to an engine application: the scene list, the start-up and the exit report.
 * StartHeadless resets the initialiser, builds the application and runs Install on it before
 * handing it to the caller.
 */
#include "Games/Apps/GameWiring.h"

#include "Games/Apps/AppInitializer.h"
#include "Games/Scenes/RunReport.h"
#include "Games/Scenes/SceneNameExtensions.h"
#include "Games/Startups/Startup.h"
#include "engine/app/Application.h"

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
    // Both lists walk ALL in the same order, so a build index picks the matching path and name.
    app.SetBuildScenes(ScenePaths(), std::move(names));
    app.Keep(app.OnStartup().Connect(&Startups::Startup::Initialize));
    app.Keep(app.OnReport().Connect(&Scenes::RunReport::Write));
}

std::unique_ptr<Engine::Application> GameWiring::StartHeadless(const std::filesystem::path& dataDir) {
    // The initialiser's finished flag is never set back, so a second game in the same process
    // needs a fresh instance to initialise again.
    AppInitializer::ResetInstance();
    Engine::ApplicationOptions options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.firstScene = static_cast<int>(Scenes::SceneName::MainGame);
    auto app = std::make_unique<Engine::Application>(options);
    Install(*app);
    return app;
}

} // namespace Games::Apps
