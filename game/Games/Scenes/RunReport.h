#pragma once
// The game's keys in the exit report of a run: whether the app finished its initialisation, the
// saved clear count and where the save file lives.
#include <nlohmann/json.hpp>

namespace Games::Scenes {

class RunReport {
public:
    // For Engine::Application::SetReportWriter. clear_count is null while no record is loaded.
    static void Write(nlohmann::json& report);
};

} // namespace Games::Scenes
