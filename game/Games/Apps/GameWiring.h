#pragma once
// The game on the engine's loop: its scenes by build index (from the one list of scene names), the
// start-up and the game's keys in the exit report. The program, the benchmarks and the tests
// that run the whole game all wire it through here.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Application;
}

namespace Games::Apps {

class GameWiring {
public:
    static void Install(Engine::Application& app);
    // The scene documents by build index ("Scenes/Boot", "Scenes/MainGame"), for a bare world.
    static std::vector<std::string> ScenePaths();
    // A fresh headless game wired as above that starts on the main game scene, with its player data
    // in `dataDir` (tests and benchmarks that drive the shipped stage frame by frame).
    static std::unique_ptr<Engine::Application> StartHeadless(const std::filesystem::path& dataDir);
};

} // namespace Games::Apps
