#include "Games/Saves/SaveDataManager.h"

#include "Libraries/Files/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Games::Saves {
namespace fs = std::filesystem;
namespace {

enum class ReadResult {
    Read,       // the text is in hand
    Missing,    // no file: a first run
    NotASave,   // something that is no save file of ours lies there (a link, a folder, too large)
    Unreadable, // a file we may not or cannot read: left alone
};

// Opens without blocking (a FIFO or device at the path must not hang the game) and without
// following a link; takes only a regular file of at most MAX_FILE_BYTES.
ReadResult ReadFile(const std::string& path, std::string& text, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return ReadResult::Missing;
        reason = err == ELOOP ? "it is a symbolic link" : std::strerror(err);
        return err == ELOOP ? ReadResult::NotASave : ReadResult::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return ReadResult::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
        ::close(fd);
        return ReadResult::NotASave;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > SaveDataManager::MAX_FILE_BYTES) {
        reason = fmt::format("it is {} bytes, more than the {} a save may have", info.st_size,
                             SaveDataManager::MAX_FILE_BYTES);
        ::close(fd);
        return ReadResult::NotASave;
    }
    text.clear();
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > SaveDataManager::MAX_FILE_BYTES) {
            // It grew while we read.
            reason =
                fmt::format("it is more than the {} bytes a save may have", SaveDataManager::MAX_FILE_BYTES);
            ::close(fd);
            return ReadResult::NotASave;
        }
    }
    ::close(fd);
    return ReadResult::Read;
}

std::string BrokenCopyPath(const std::string& path, int index) {
    if (index == 0)
        return path + SaveDataManager::BROKEN_SUFFIX;
    return fmt::format("{}{}.{}", path, SaveDataManager::BROKEN_SUFFIX, index);
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Keeps what lies at `path` for a person to look at: the older copies move one number up (the
// oldest past MAX_BROKEN_COPIES is dropped, a single file and never a folder's content), then
// the bad file becomes "<path>.broken". With `content`, the copy is written from it and the file
// itself stays until the next save replaces it (it still holds progress). False, with the
// reason, when the copy could not be made.
bool KeepAside(const std::string& path, const std::string* content, std::string& copy, std::string& error) {
    for (int i = SaveDataManager::MAX_BROKEN_COPIES - 1; i > 0; --i) {
        const std::string from = BrokenCopyPath(path, i - 1);
        if (!Exists(from))
            continue;
        const std::string to = BrokenCopyPath(path, i);
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            error = fmt::format("cannot move {} to {}: {}", from, to, std::strerror(errno));
            return false;
        }
    }
    copy = BrokenCopyPath(path, 0);
    if (content)
        return Libraries::Files::AtomicFile::Write(copy, *content, error);
    if (std::rename(path.c_str(), copy.c_str()) != 0) {
        error = fmt::format("cannot move it to {}: {}", copy, std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

ENGINE_REGISTER_COMPONENT(SaveDataManager) {
    fields.Base<SingletonBehaviour<SaveDataManager>>();
    fields.Add("m_SaveParam", &SaveDataManager::m_SaveParam);
}

std::string SaveDataManager::SaveFilePath() {
    return Engine::Paths::PersistentDataPath().string() + FILE_PATH;
}

void SaveDataManager::Awake() {
    SingletonBehaviour<SaveDataManager>::Awake();
    m_GoingAwayConnection =
        Engine::Application::OnLeaveForegroundAction().Connect([this] { WritePending(); });
}

void SaveDataManager::OnDestroy() {
    m_GoingAwayConnection.Disconnect();
    Flush();
    m_Writer.reset();
}

void SaveDataManager::LateUpdate() {
    PollWriter();
    if (!m_IsDirty)
        return;
    if (m_IsUrgent || Engine::Time::RealtimeSinceStartup() - m_LastSubmitTime >= SaveInterval())
        Submit();
}

float SaveDataManager::SaveInterval() const {
    return m_SaveParam ? m_SaveParam->SaveInterval() : SaveParam::DEFAULT_SAVE_INTERVAL;
}

void SaveDataManager::LoadSaveData() {
    m_IsLoading = true;
    const std::string path = SaveFilePath();
    if (m_Writer) {
        // A reload in the same run: nothing of ours may still be on its way to the disk.
        m_Writer->WaitIdle();
        PollWriter();
    }
    m_IsDirty = m_IsUrgent = false;
    m_IsWriteBlocked = false;
    // Ours alone, as the folder's owner: a killed run's temporaries of the file and of its copy.
    const int removed = Libraries::Files::AtomicFile::RemoveLeftovers(path) +
                        Libraries::Files::AtomicFile::RemoveLeftovers(path + BROKEN_SUFFIX);
    if (removed > 0)
        Engine::Log::Info("removed {} unfinished temporary save file(s) beside {}", removed, path);

    auto record = std::make_unique<Games::Saves::SaveData>();
    std::string text;
    std::string reason;
    std::string copy;
    std::string copyError;
    switch (ReadFile(path, text, reason)) {
    case ReadResult::Missing:
        break;
    case ReadResult::Unreadable:
        m_IsWriteBlocked = true;
        Engine::Log::Error("save file {} cannot be read ({}); it is left as it is and not written in this "
                           "run, progress is kept in memory only",
                           path, reason);
        break;
    case ReadResult::NotASave:
        if (KeepAside(path, nullptr, copy, copyError)) {
            Engine::Log::Warning("save file {} is unusable ({}); kept as {}, starting with empty progress",
                                 path, reason, copy);
        } else {
            m_IsWriteBlocked = true;
            Engine::Log::Error("save file {} is unusable ({}) and could not be kept aside ({}); it is left "
                               "as it is and not written in this run, progress is kept in memory only",
                               path, reason, copyError);
        }
        break;
    case ReadResult::Read: {
        std::vector<std::string> dropped;
        if (!Games::Saves::SaveData::FromJson(text, *record, reason, &dropped)) {
            if (KeepAside(path, nullptr, copy, copyError)) {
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
        for (const std::string& line : dropped)
            Engine::Log::Warning("save file {}: {}", path, line);
        // The next save differs from the file: keep its original text first, and put what was
        // read in its place soon.
        if (KeepAside(path, &text, copy, copyError)) {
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
    if (m_IsDirty)
        m_IsUrgent = true;
}

void SaveDataManager::WritePending() {
    if (m_IsDirty)
        Submit();
}

bool SaveDataManager::Flush() {
    WritePending();
    if (!m_Writer)
        return !m_IsWriteBlocked;
    m_Writer->WaitIdle();
    PollWriter();
    return !m_IsWriteBlocked && !m_IsDirty && m_Writer->GetResults().lastOk;
}

void SaveDataManager::WaitForWriter() {
    if (!m_Writer)
        return;
    m_Writer->WaitIdle();
    PollWriter();
}

void SaveDataManager::Submit() {
    m_IsDirty = m_IsUrgent = false;
    if (!m_SaveData || m_IsWriteBlocked)
        return;
    const std::string path = SaveFilePath();
    if (!m_Writer || m_Writer->Path() != path) {
        if (m_Writer) {
            m_Writer->WaitIdle();
            PollWriter();
        }
        m_Writer = std::make_unique<Libraries::Files::BackgroundFileWriter>(path);
        m_SeenFailures = m_SeenWrites = 0;
    }
    m_Writer->Submit(m_SaveData->ToJson());
    ++m_SaveSnapshots;
    m_LastSubmitTime = Engine::Time::RealtimeSinceStartup();
}

void SaveDataManager::PollWriter() {
    if (!m_Writer)
        return;
    const Libraries::Files::BackgroundFileWriter::Results results = m_Writer->GetResults();
    if (results.failed > m_SeenFailures && !results.lastOk) {
        if (!m_IsFailureReported)
            Engine::Log::Error("save file {} not written ({}); the previous file is kept, and writing is "
                               "tried again quietly until it succeeds",
                               m_Writer->Path().string(), results.lastError);
        m_IsFailureReported = true;
        // Tried again after the interval, unless a newer change comes first.
        m_IsDirty = true;
    }
    if (results.written > m_SeenWrites && results.lastOk && m_IsFailureReported) {
        Engine::Log::Info("save file {} written again", m_Writer->Path().string());
        m_IsFailureReported = false;
    }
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
    m_SaveData = std::move(record);
}

void SaveDataManager::DeleteSaveData() {
    if (SaveDataManager* manager = Instance()) {
        manager->m_IsDirty = manager->m_IsUrgent = false;
        if (manager->m_Writer) {
            manager->m_Writer->CancelWaiting();
            manager->m_Writer->WaitIdle();
        }
    }
    const std::string path = SaveFilePath();
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        Engine::Log::Error("save file {} could not be deleted: {}", path, std::strerror(errno));
}

bool SaveDataManager::IsSaveFileLocked() {
    int fd = ::open(SaveFilePath().c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

} // namespace Games::Saves
