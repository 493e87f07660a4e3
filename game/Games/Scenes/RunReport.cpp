/*
 * Fills the exit report with the state of the app, the save and the stage as the run ends. Write
 * covers the app and save keys, then hands the same report to WriteStage for the objects, the
 * basket and the guide. A missing source is reported as null, zero, false or an empty list, so its
 * key is still present. The one side effect is the flush of pending saves, which has to come
 * before the save counters are read.
 */
#include "Games/Scenes/RunReport.h"

#include "Games/Apps/AppInitializer.h"
#include "Games/Saves/SaveDataManager.h"
#include "Games/Scenes/MainGame/Guides/GuideView.h"
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "engine/core/World.h"

namespace Games::Scenes {

void RunReport::Write(nlohmann::json& report) {
    report["initialized"] = Apps::AppInitializer::Instance().IsInitialized();
    Saves::SaveDataManager* saves =
        Engine::World::HasCurrent() ? Saves::SaveDataManager::Instance() : nullptr;
    // The run is ending: what is still pending reaches the disk first, so the count is complete.
    if (saves)
        saves->Flush();
    report["save_files_written"] = saves ? saves->SaveFilesWritten() : 0;
    report["save_snapshots"] = saves ? saves->SaveSnapshots() : 0;
    // Null keeps an unknown count apart from a real count of zero.
    if (saves && saves->IsLoaded() && saves->SaveData())
        report["clear_count"] = saves->SaveData()->GetClearCount();
    else
        report["clear_count"] = nullptr;
    report["save_file"] = Saves::SaveDataManager::SaveFilePath();
    if (s_FirstClearSeconds)
        report["time_to_clear_seconds"] = *s_FirstClearSeconds;
    else
        report["time_to_clear_seconds"] = nullptr;
    WriteStage(report);
}

void RunReport::WriteStage(nlohmann::json& report) {
    using MainGame::Objects::StageObject;
    nlohmann::json objects = nlohmann::json::array();
    int completed = 0;
    const MainGame::Objects::StageObjectManager* manager =
        Engine::World::HasCurrent() ? MainGame::Objects::StageObjectManager::Instance() : nullptr;
    if (manager)
        for (const Engine::Ref<StageObject>& ref : manager->StageObjects()) {
            const StageObject* object = ref.Get();
            // An object that is gone gets no entry, so it does not hold back stage_clear either.
            if (!object)
                continue;
            nlohmann::json entry;
            entry["id"] = object->ObjectId();
            const MainGame::Objects::ObjectData* data = object->ObjectData();
            // The progress record takes precedence; the object's own state is used only when it
            // has no record.
            const StageObject::ObjectState state = data ? data->State() : object->CurrentState();
            entry["state"] = static_cast<int>(state);
            entry["paid_block_num"] = data ? nlohmann::json(data->PaidBlockNum()) : nlohmann::json(nullptr);
            entry["created_block_num"] =
                data ? nlohmann::json(data->CreatedBlockNum()) : nlohmann::json(nullptr);
            completed += state == StageObject::ObjectState::Completed ? 1 : 0;
            objects.push_back(std::move(entry));
        }
    // The empty check matters because 0 completed of 0 objects would otherwise pass as a clear.
    // This must also come before the next line, which moves the list away.
    report["stage_clear"] = !objects.empty() && completed == static_cast<int>(objects.size());
    report["objects"] = std::move(objects);

    const MainGame::Players::BackBasket* basket =
        Engine::World::HasCurrent()
            ? Engine::World::Current().FindObjectOfType<MainGame::Players::BackBasket>(true)
            : nullptr;
    if (basket)
        report["carried"] = basket->HaveBlockNum();
    else
        report["carried"] = nullptr;

    const MainGame::Guides::GuideView* guide =
        Engine::World::HasCurrent()
            ? Engine::World::Current().FindObjectOfType<MainGame::Guides::GuideView>(true)
            : nullptr;
    // Writing a key into a null JSON value turns it into an object, so the two lines below need no
    // other setup.
    report["guide"] = nullptr;
    if (guide && guide->CurrentTarget()) {
        report["guide"]["id"] = guide->CurrentTarget()->objectId;
        report["guide"]["kind"] = MainGame::Guides::GuideChooser::KindName(guide->CurrentTarget()->kind);
    }
}

} // namespace Games::Scenes
