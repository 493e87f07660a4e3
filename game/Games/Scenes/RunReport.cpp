#include "Games/Scenes/RunReport.h"

#include "Games/Apps/AppInitializer.h"
#include "Games/Saves/SaveDataManager.h"

namespace Games::Scenes {

void RunReport::Write(nlohmann::json& report) {
    report["initialized"] = Apps::AppInitializer::Instance().IsInitialized();
    Saves::SaveDataManager* saves = Saves::SaveDataManager::Instance();
    if (saves && saves->IsLoaded() && saves->SaveData())
        report["clear_count"] = saves->SaveData()->GetClearCount();
    else
        report["clear_count"] = nullptr;
    report["save_file"] = Saves::SaveDataManager::SaveFilePath();
}

} // namespace Games::Scenes
