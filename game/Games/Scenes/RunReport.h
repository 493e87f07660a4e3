#pragma once
// The game's keys in the exit report of a run:
//   initialized            the app finished its once-per-run initialisation
//   clear_count            the saved clear count (null while no record is loaded)
//   save_file              where the save file lives
//   save_files_written     how many times the save file was written in this run
//   save_snapshots         snapshots handed to the save writer; one a newer one replaced while
//                          it waited for the disk is not written
//   stage_clear            every stage object of the running stage is completed
//   time_to_clear_seconds  game time of the first stage clear in this run, or null
//   carried                the basket's carried amount (price units), or null without a basket
//   objects                one entry per stage object, in registration order, with the keys of
//                          its save record: id, state (0 closed, 1 opened, 2 completed),
//                          paid_block_num and created_block_num (null without a progress record)
//   guide                  the place the guide points to: {"id": object id, "kind": "production"
//                          or "payment"}, or null when it points nowhere
#include <nlohmann/json.hpp>
#include <optional>

namespace Games::Scenes {

class RunReport {
public:
    // Connected to Engine::Application::OnReport.
    static void Write(nlohmann::json& report);

    // Noted after every frame by the run (Bots::AutoPlayRun); none at the start of a run.
    static void SetFirstClearSeconds(std::optional<double> seconds) { s_FirstClearSeconds = seconds; }
    static std::optional<double> FirstClearSeconds() { return s_FirstClearSeconds; }

private:
    static void WriteStage(nlohmann::json& report);

    static inline std::optional<double> s_FirstClearSeconds;
};

} // namespace Games::Scenes
