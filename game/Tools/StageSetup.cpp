/*
 * Brings the main game to a chosen state by replacing the save's progress, reloading the scene and
 * running frames until it plays. Load drives the other functions and its order matters: the save
 * is filled before the reload, and the nav mesh is built last, once the stage has settled.
 */
#include "Tools/StageSetup.h"

#include "Bots/StageView.h"
#include "Games/Saves/SaveDataManager.h"
#include "Games/Scenes/SceneManager.h"
#include "NavMeshSurfaceCreator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <fmt/format.h>

namespace Tools::StageSetup {

bool RunToPlay(Engine::Application& app, Bots::StageView& view) {
    // At 1/60 s a frame, 1200 frames give the game 20 seconds of stepped time.
    for (int i = 0; i < MAX_START_FRAMES; ++i) {
        app.RunFrame(1.0f / 60.0f);
        view.Observe();
        if (view.IsPlaying())
            return true;
    }
    return false;
}

void RunFor(Engine::Application& app, double seconds) {
    // The end is set on the engine's clock, not as a frame count.
    const double until = Engine::Time::TimeSinceStart() + seconds;
    while (Engine::Time::TimeSinceStart() < until)
        app.RunFrame(1.0f / 60.0f);
}

bool Load(Engine::Application& app, const std::set<int>& completed, std::string& fault) {
    Games::Saves::SaveDataManager* saves = Games::Saves::SaveDataManager::Instance();
    Games::Scenes::SceneManager* scenes = Games::Scenes::SceneManager::Instance();
    if (!saves || !saves->SaveData() || !scenes) {
        fault =
            "there is no SaveDataManager or SceneManager to build the stage " + Words(completed) + " with";
        return false;
    }
    saves->ResetSaveData(false);
    for (int id : completed)
        saves->SaveData()->AddNewObjectData(id, Games::Saves::SaveData::ObjectData::State::Completed, 0);
    scenes->Reload();
    // The old scene goes at the end of this frame.
    app.RunFrame(1.0f / 60.0f);
    Bots::StageView view;
    if (!RunToPlay(app, view)) {
        fault = fmt::format("the main game did not come into play within {} frames {}", MAX_START_FRAMES,
                            Words(completed));
        return false;
    }
    RunFor(app, SETTLE_SECONDS);
    // Without a creator in the scene the load still succeeds, only with no mesh built here.
    if (auto* creator = Engine::World::Current().FindObjectOfType<NavMeshSurfaceCreator>())
        creator->Create();
    return true;
}

std::string Words(const std::set<int>& completed) {
    if (completed.empty())
        return "on the fresh stage";
    std::string ids;
    for (int id : completed)
        ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    // The set gives the ids in ascending order without repeats; {3} reads "with object 3
    // completed".
    return fmt::format("with object{} {} completed", completed.size() == 1 ? "" : "s", ids);
}

} // namespace Tools::StageSetup
