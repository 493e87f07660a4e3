#pragma once
// Owns the progress record: loads it once per run from "<persistent data>/savedata.json" and
// writes the whole file again whenever a caller asks.
#include "Games/Saves/SaveData.h"
#include "Libraries/Singletons/SingletonBehaviour.h"

#include <memory>
#include <string>

namespace Games::Saves {

class SaveDataManager : public Libraries::Singletons::SingletonBehaviour<SaveDataManager> {
    ENGINE_COMPONENT(SaveDataManager)
public:
    static constexpr const char* FILE_PATH = "/savedata.json";
    // A save that could not be read is moved here before the empty record replaces it.
    static constexpr const char* BROKEN_SUFFIX = ".broken";

    // True once LoadSaveData has run.
    bool IsLoaded() const { return m_IsLoaded; }
    // True only while LoadSaveData runs.
    bool IsLoading() const { return m_IsLoading; }
    // The current record; null until loaded or reset.
    Games::Saves::SaveData* SaveData() const { return m_SaveData.get(); }

    // Reads the file; a missing, unreadable or unparsable one gives an empty record (a bad file
    // is first kept aside, with a warning). Always ends loaded. Callers test IsLoaded first.
    void LoadSaveData();
    // Replaces the file with the current record. On failure an error line, the old file and the
    // record stay as they were, and false.
    bool SaveCurrentProgress();
    // A new record: keeps only the clear count unless isAllReset (or there was no record). The
    // file is not touched; callers save afterwards.
    void ResetSaveData(bool isAllReset);
    // Deletes the file, if present; the record in memory is kept.
    static void DeleteSaveData();
    // True when the file cannot be opened for reading and writing and locked exclusively right
    // now, a missing file included.
    static bool IsSaveFileLocked();

    static std::string SaveFilePath();

private:
    std::unique_ptr<Games::Saves::SaveData> m_SaveData;
    bool m_IsLoaded = false;
    bool m_IsLoading = false;
};

} // namespace Games::Saves
