#pragma once
// Owns the progress record: loads it once per run from "<persistent data>/savedata.json" and
// keeps the file following it. Callers ask for a save after every change; the file itself is
// written off the main thread (a writer thread takes each snapshot), at the end of a frame in
// which something changed and not more often than the save interval, or at once for a change
// that matters. A hard kill therefore loses at most the last interval of play, and the file is
// never half written nor older than the one before it.
//
// The object table says what is written: entries of its objects, and entries of ids it does not
// know only while the file holds no more entries than the table lists rows (SaveData::Bounded).
// A change made before the table is read waits for it; while the table has no rows (it failed to
// load), nothing is written over the file in this run.
#include "Games/Saves/SaveData.h"
#include "Games/Saves/SaveParam.h"
#include "Libraries/Files/BackgroundFileWriter.h"
#include "Libraries/Files/KeptFile.h"
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "engine/core/Action.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Games::Saves {

class SaveDataManager : public Libraries::Singletons::SingletonBehaviour<SaveDataManager> {
    ENGINE_COMPONENT(SaveDataManager)
public:
    static constexpr const char* FILE_PATH = "/savedata.json";
    // A save whose content is bad is kept beside it as "savedata.json.broken"; older copies move
    // on to ".broken.1" and up, and past this many the oldest is dropped.
    static constexpr const char* BROKEN_SUFFIX = Libraries::Files::KeptFile::BROKEN_SUFFIX;
    static constexpr int MAX_BROKEN_COPIES = Libraries::Files::KeptFile::MAX_BROKEN_COPIES;
    // A larger file is no save of this game: it is kept aside unread. A save of the shipped table
    // is about a kilobyte; the room above that lets one bad entry (a string of a mebibyte, say) cost
    // only itself.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 8 * Libraries::Files::KeptFile::MAX_FILE_BYTES;
    // Entries dropped at load each get a warning up to this many; one line counts the rest.
    static constexpr size_t MAX_DROPPED_LINES = 10;

    // True once LoadSaveData has run.
    bool IsLoaded() const { return m_IsLoaded; }
    // True only while LoadSaveData runs.
    bool IsLoading() const { return m_IsLoading; }
    // The current record; null until loaded or reset.
    Games::Saves::SaveData* SaveData() const { return m_SaveData.get(); }

    // Reads the file. A missing one gives an empty record. One whose content is bad is kept
    // aside with a warning: wholly bad gives an empty record, bad entries are left out of it. One
    // that cannot be read (permissions, I/O) is left alone and never written in this run: the
    // game plays on with progress in memory. Always ends loaded. Callers test IsLoaded first.
    void LoadSaveData();
    // The record changed: the file follows at the end of the frame, at most once per interval.
    void SaveCurrentProgress();
    // A change that matters (an object opened or completed, a clear, a reset): the file follows
    // at the end of this frame, whatever the interval.
    void SaveCurrentProgressAtOnce();
    // Hands a changed record to the writer now (leaving a scene, the window going away).
    void WritePending();
    // Hands a changed record over and waits until the writer is done (quitting, tests). True when
    // the file holds the record: nothing waits and the latest write succeeded.
    bool Flush();
    // Blocks until what was handed over so far is written; hands over nothing itself.
    void WaitForWriter();
    // A new record: keeps only the clear count unless isAllReset (or there was no record). The
    // file is not touched; callers save afterwards.
    void ResetSaveData(bool isAllReset);
    // Deletes the file, if present, and drops a write still waiting; the record in memory is kept.
    static void DeleteSaveData();
    // True when the file cannot be opened for reading and writing and locked exclusively right
    // now, a missing file included.
    static bool IsSaveFileLocked();

    static std::string SaveFilePath();
    // Save files written in this run.
    long long SaveFilesWritten() const;
    // Snapshots handed to the writer in this run: each becomes a write unless a newer one
    // replaced it while it waited for the disk.
    long long SaveSnapshots() const { return m_SaveSnapshots; }
    // False when the file could not be read: it is then never written in this run.
    bool IsWritable() const { return !m_IsWriteBlocked; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Submit();
    // Reports the writer's failures once per run of failures, and its recovery.
    void PollWriter();
    float SaveInterval() const;

    std::shared_ptr<SaveParam> m_SaveParam;
    std::unique_ptr<Games::Saves::SaveData> m_SaveData;
    std::unique_ptr<Libraries::Files::BackgroundFileWriter> m_Writer;
    bool m_IsLoaded = false;
    bool m_IsLoading = false;
    bool m_IsDirty = false;
    bool m_IsUrgent = false;
    bool m_IsWriteBlocked = false;
    bool m_IsTableBrokenReported = false;
    Libraries::Files::KeptFile::WriteReport m_WriteReport;
    long long m_SeenFailures = 0;
    long long m_SeenWrites = 0;
    long long m_SaveSnapshots = 0;
    double m_LastSubmitTime = -1.0e9;
    Engine::Connection m_GoingAwayConnection;
};

} // namespace Games::Saves
