#include "Games/Saves/SaveDataManager.h"

#include "Libraries/Files/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Games::Saves {
namespace fs = std::filesystem;
namespace {

enum class ReadResult { Read, Missing, Failed };

ReadResult ReadFile(const std::string& path, std::string& text, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return ReadResult::Missing;
        error = std::strerror(errno);
        return ReadResult::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    text.clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Read;
}

// Keeps the bad file for a person to look at: the next save would otherwise overwrite it.
void KeepBrokenFile(const std::string& path, const std::string& reason) {
    const std::string kept = path + SaveDataManager::BROKEN_SUFFIX;
    std::error_code ec;
    fs::remove_all(kept, ec);
    fs::rename(path, kept, ec);
    if (ec)
        Engine::Log::Warning("save file {} is unusable ({}) and could not be kept as {} ({}); starting with "
                             "empty progress",
                             path, reason, kept, ec.message());
    else
        Engine::Log::Warning("save file {} is unusable ({}); kept as {}, starting with empty progress", path,
                             reason, kept);
}

} // namespace

ENGINE_REGISTER_COMPONENT(SaveDataManager) {
    fields.Base<SingletonBehaviour<SaveDataManager>>();
}

std::string SaveDataManager::SaveFilePath() {
    return Engine::Paths::PersistentDataPath().string() + FILE_PATH;
}

void SaveDataManager::LoadSaveData() {
    m_IsLoading = true;
    const std::string path = SaveFilePath();
    auto record = std::make_unique<Games::Saves::SaveData>();
    std::string text;
    std::string error;
    switch (ReadFile(path, text, error)) {
    case ReadResult::Missing:
        break;
    case ReadResult::Failed:
        KeepBrokenFile(path, "cannot read: " + error);
        break;
    case ReadResult::Read:
        if (!Games::Saves::SaveData::FromJson(text, *record, error)) {
            KeepBrokenFile(path, error);
            record = std::make_unique<Games::Saves::SaveData>();
        }
        break;
    }
    m_SaveData = std::move(record);
    m_IsLoading = false;
    m_IsLoaded = true;
}

bool SaveDataManager::SaveCurrentProgress() {
    const std::string path = SaveFilePath();
    if (!m_SaveData) {
        // Writing nothing would erase the player's progress on disk.
        Engine::Log::Error("save file {} not written: no progress record is loaded", path);
        return false;
    }
    std::string error;
    if (!Libraries::Files::AtomicFile::Write(path, m_SaveData->ToJson(), error)) {
        Engine::Log::Error("save file {} not written ({}); the previous file is kept", path, error);
        return false;
    }
    return true;
}

void SaveDataManager::ResetSaveData(bool isAllReset) {
    auto record = std::make_unique<Games::Saves::SaveData>();
    if (!isAllReset && m_SaveData)
        record->clear_count = m_SaveData->clear_count;
    m_SaveData = std::move(record);
}

void SaveDataManager::DeleteSaveData() {
    const std::string path = SaveFilePath();
    std::error_code ec;
    fs::remove(path, ec);
    if (ec)
        Engine::Log::Error("save file {} could not be deleted: {}", path, ec.message());
}

bool SaveDataManager::IsSaveFileLocked() {
    int fd = ::open(SaveFilePath().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

} // namespace Games::Saves
