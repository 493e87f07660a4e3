/*
 * Turns requests to save into background writes of one JSON file. A request only raises the dirty
 * flag; LateUpdate, leaving the foreground or a flush turns that flag into a snapshot through
 * Submit, and PollWriter brings the writer's result back, raising the flag again after a failure.
 * Loading decides whether the file may be written at all: while the block stands, requests leave
 * the flag alone and progress lives in memory. Whatever reads, deletes or finally leaves the file
 * first waits for the writer to go idle.
 */
#include "Games/Saves/SaveDataManager.h"

#include "Games/DataTables/ObjectTable.h"
#include "Libraries/Files/KeptFile.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Games::Saves {
using Games::DataTables::ObjectTable;
using Libraries::Files::KeptFile;

ENGINE_REGISTER_COMPONENT(SaveDataManager) {
    fields.Base<SingletonBehaviour<SaveDataManager>>();
    fields.Add("m_SaveParam", &SaveDataManager::m_SaveParam);
}

std::string SaveDataManager::SaveFilePath() {
    return Engine::Paths::PersistentDataPath().string() + FILE_PATH;
}

void SaveDataManager::Awake() {
    SingletonBehaviour<SaveDataManager>::Awake();
    // The process may be ended in the background without another frame, so a waiting change cannot
    // be left to LateUpdate.
    m_GoingAwayConnection =
        Engine::Application::OnLeaveForegroundAction().Connect([this] { WritePending(); });
}

void SaveDataManager::OnDestroy() {
    // The callback captures this object, so it is cut first. The flush then needs the writer alive
    // until the last snapshot is dealt with.
    m_GoingAwayConnection.Disconnect();
    Flush();
    m_Writer.reset();
}

void SaveDataManager::LateUpdate() {
    // Polled before the flag is tested, so a failure found in this frame already counts as a
    // change to write.
    PollWriter();
    if (!m_IsDirty)
        return;
    // With an interval of 0.5 and the last hand-over at 10.0, a change at 10.2 waits for the first
    // frame at 10.5 or later. The start value of the submit time lies so far back that the first
    // change never waits for the interval.
    if (m_IsUrgent || Engine::Time::RealtimeSinceStartup() - m_LastSubmitTime >= SaveInterval())
        Submit();
}

float SaveDataManager::SaveInterval() const {
    return m_SaveParam ? m_SaveParam->SaveInterval() : SaveParam::DEFAULT_SAVE_INTERVAL;
}

void SaveDataManager::LoadSaveData() {
    m_IsLoading = true;
    const std::string path = SaveFilePath();
    // A reload in the same run: a change still waiting for the interval goes to the writer first,
    // and nothing of ours may still be on its way to the disk when the file is read.
    WritePending();
    if (m_Writer) {
        m_Writer->WaitIdle();
        PollWriter();
    }
    // Must follow the poll above, which can raise the dirty flag for a failed write of the record
    // now being replaced.
    m_IsDirty = m_IsUrgent = false;
    // A data folder that cannot be written is played without saving; the start said so once.
    m_IsWriteBlocked = Engine::Paths::IsPersistentDataReadOnly();
    // Ours alone, as the folder's owner: a killed run's temporaries of the file and of its copy.
    const int removed = KeptFile::RemoveLeftovers(path);
    if (removed > 0)
        Engine::Log::Info("removed {} unfinished temporary save file(s) beside {}", removed, path);

    auto record = std::make_unique<Games::Saves::SaveData>();
    std::string text;
    std::string reason;
    std::string copy;
    std::string copyError;
    switch (KeptFile::Read(path, text, reason, MAX_FILE_BYTES)) {
    case KeptFile::ReadResult::Missing:
        break;
    case KeptFile::ReadResult::Unreadable:
        // The file may still hold good progress, so a later save must not replace what merely
        // could not be read.
        m_IsWriteBlocked = true;
        Engine::Log::Error("save file {} cannot be read ({}); it is left as it is and not written in this "
                           "run, progress is kept in memory only",
                           path, reason);
        break;
    case KeptFile::ReadResult::NotOurs:
        if (KeptFile::KeepAside(path, nullptr, copy, copyError)) {
            Engine::Log::Warning("save file {} is unusable ({}); kept as {}, starting with empty progress",
                                 path, reason, copy);
        } else {
            // With no copy set aside, the file is the only place its content exists; the block
            // keeps the next save from replacing it.
            m_IsWriteBlocked = true;
            Engine::Log::Error("save file {} is unusable ({}) and could not be kept aside ({}); it is left "
                               "as it is and not written in this run, progress is kept in memory only",
                               path, reason, copyError);
        }
        break;
    case KeptFile::ReadResult::Read: {
        std::vector<std::string> dropped;
        // False means nothing in the text is usable. True can still come with losses, which are
        // listed in `dropped`.
        if (!Games::Saves::SaveData::FromJson(text, *record, reason, &dropped)) {
            if (KeptFile::KeepAside(path, nullptr, copy, copyError)) {
                Engine::Log::Warning(
                    "save file {} is unusable ({}); kept as {}, starting with empty progress", path, reason,
                    copy);
            } else {
                m_IsWriteBlocked = true;
                Engine::Log::Error(
                    "save file {} is unusable ({}) and could not be kept aside ({}); it is "
                    "left as it is and not written in this run, progress is kept in memory only",
                    path, reason, copyError);
            }
            break;
        }
        if (dropped.empty())
            break;
        // With 13 losses, ten get their own line and the closing line counts the other 3.
        for (size_t i = 0; i < dropped.size() && i < MAX_DROPPED_LINES; ++i)
            Engine::Log::Warning("save file {}: {}", path, dropped[i]);
        if (dropped.size() > MAX_DROPPED_LINES)
            Engine::Log::Warning("save file {}: and {} more losses like these", path,
                                 dropped.size() - MAX_DROPPED_LINES);
        // The next save differs from the file: keep its original text first, and put what was
        // read in its place soon.
        if (KeptFile::KeepAside(path, &text, copy, copyError)) {
            Engine::Log::Warning("save file {}: the original is kept as {}; the rest of the progress is used",
                                 path, copy);
            m_IsDirty = m_IsUrgent = true;
        } else {
            m_IsWriteBlocked = true;
            Engine::Log::Error("save file {}: the original could not be kept aside ({}); it is left as it is "
                               "and not written in this run",
                               path, copyError);
        }
        break;
    }
    }
    // Reached from every outcome, so a record exists after each load. The previous one is freed
    // here, and pointers taken from SaveData() before a reload are no longer valid.
    m_SaveData = std::move(record);
    m_IsLoading = false;
    m_IsLoaded = true;
}

void SaveDataManager::SaveCurrentProgress() {
    if (!m_SaveData) {
        // Writing nothing would erase the player's progress on disk.
        Engine::Log::Error("save file {} not written: no progress record is loaded", SaveFilePath());
        return;
    }
    if (!m_IsWriteBlocked)
        m_IsDirty = true;
}

void SaveDataManager::SaveCurrentProgressAtOnce() {
    SaveCurrentProgress();
    // A refused request leaves the dirty flag down, and then there is nothing to hurry.
    if (m_IsDirty)
        m_IsUrgent = true;
}

void SaveDataManager::WritePending() {
    if (m_IsDirty)
        Submit();
}

bool SaveDataManager::Flush() {
    WritePending();
    // No writer means nothing was handed over, so only a block or a change still held back counts
    // against success.
    if (!m_Writer)
        return !m_IsWriteBlocked && !m_IsDirty;
    m_Writer->WaitIdle();
    // The poll turns a failed write back into a dirty flag, which makes the result below false.
    PollWriter();
    return !m_IsWriteBlocked && !m_IsDirty && m_Writer->GetResults().lastOk;
}

void SaveDataManager::WaitForWriter() {
    if (!m_Writer)
        return;
    m_Writer->WaitIdle();
    PollWriter();
}

// Leaves in one of three ways: flags still up while the object table is unread, so the next frame
// tries again; flags down and nothing written; or a snapshot handed over. Without a table instance
// the record is written unfiltered.
void SaveDataManager::Submit() {
    ObjectTable* table = ObjectTable::Instance();
    // Which objects exist decides what is written: until the table is read, the change waits.
    if (table && !table->IsLoaded() && m_SaveData && !m_IsWriteBlocked)
        return;
    m_IsDirty = m_IsUrgent = false;
    if (!m_SaveData || m_IsWriteBlocked)
        return;
    const std::string path = SaveFilePath();
    if (table && (!table->Elements() || table->Elements()->empty())) {
        // The stage shows no object, so the record no longer holds what the file holds.
        if (!m_IsTableBrokenReported)
            Engine::Log::Error("save file {} not written while the object table has no rows: "
                               "writing would erase the progress of the objects it lost",
                               path);
        m_IsTableBrokenReported = true;
        return;
    }
    // A writer serves one path. When the path changes, the old writer is drained and its result
    // taken before it is replaced, and the seen counts restart because they belonged to it.
    if (!m_Writer || m_Writer->Path() != path) {
        if (m_Writer) {
            m_Writer->WaitIdle();
            PollWriter();
        }
        m_Writer = std::make_unique<Libraries::Files::BackgroundFileWriter>(path);
        m_SeenFailures = m_SeenWrites = 0;
    }
    if (table) {
        const auto isKnown = [table](int32_t id) {
            const std::vector<ObjectTable::Data>& rows = *table->Elements();
            return std::any_of(rows.begin(), rows.end(),
                               [id](const ObjectTable::Data& row) { return row.Id == id; });
        };
        // The larger count sets the room for entries: 12 objects against 10 rows gives 12.
        const size_t capacity = std::max(table->ObjectCount(), table->Elements()->size());
        // The JSON text is built on the calling thread, so the writer never reads the live record
        // and play may go on changing it.
        m_Writer->Submit(m_SaveData->Bounded(isKnown, capacity).ToJson());
    } else {
        m_Writer->Submit(m_SaveData->ToJson());
    }
    ++m_SaveSnapshots;
    m_LastSubmitTime = Engine::Time::RealtimeSinceStartup();
}

void SaveDataManager::PollWriter() {
    if (!m_Writer)
        return;
    // One copy serves the whole poll, so the tests and the stored counts agree even if the writer
    // finishes something meanwhile.
    const Libraries::Files::BackgroundFileWriter::Results results = m_Writer->GetResults();
    // Only a new failure that is also the latest result needs a retry. If failures go from 2 to 3
    // but a later write succeeded, newer progress is already on disk.
    if (results.failed > m_SeenFailures && !results.lastOk) {
        if (m_WriteReport.Failed())
            Engine::Log::Error("save file {} not written ({}); the previous file is kept, and writing is "
                               "tried again quietly until it succeeds",
                               m_Writer->Path().string(), results.lastError);
        // Tried again after the interval, unless a newer change comes first.
        m_IsDirty = true;
    }
    if (results.written > m_SeenWrites && results.lastOk && m_WriteReport.Succeeded())
        Engine::Log::Info("save file {} written again", m_Writer->Path().string());
    // Remembering the counts lets each failure raise the flag once rather than at every poll.
    m_SeenFailures = results.failed;
    m_SeenWrites = results.written;
}

long long SaveDataManager::SaveFilesWritten() const {
    return m_Writer ? m_Writer->GetResults().written : 0;
}

void SaveDataManager::ResetSaveData(bool isAllReset) {
    auto record = std::make_unique<Games::Saves::SaveData>();
    if (!isAllReset && m_SaveData)
        record->clear_count = m_SaveData->clear_count;
    // Frees the old record, so its clear count is copied first and pointers to it end here.
    m_SaveData = std::move(record);
}

void SaveDataManager::DeleteSaveData() {
    if (SaveDataManager* manager = Instance()) {
        // Lowered so that the next LateUpdate does not write the file straight back.
        manager->m_IsDirty = manager->m_IsUrgent = false;
        if (manager->m_Writer) {
            manager->m_Writer->CancelWaiting();
            // A write already under way cannot be cancelled by dropping the waiting one; it has to
            // end before the unlink, or it could put the file back.
            manager->m_Writer->WaitIdle();
        }
    }
    const std::string path = SaveFilePath();
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        Engine::Log::Error("save file {} could not be deleted: {}", path, std::strerror(errno));
}

bool SaveDataManager::IsSaveFileLocked() {
    // A symbolic link at this path makes the open fail, which counts as locked.
    int fd = ::open(SaveFilePath().c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return true;
    // LOCK_NB gives an answer at once instead of waiting for another holder.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

} // namespace Games::Saves
