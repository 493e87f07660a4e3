#pragma once
// The running game's claim on its data folder: an exclusive lock on the folder itself, held for
// the life of this object (the system drops it when the process ends, however it ends). A second
// program on the same folder cannot take it, so two runs never write the same files, even when
// someone deletes a file in the folder while the game runs. "<folder>/blocktown.lock" is locked as
// well, for a program of an older version that only knows that file.
#include <filesystem>
#include <string>

namespace Engine {

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "blocktown.lock";

    enum class Result {
        Held,     // ours for this run
        InUse,    // another running program holds it
        Unusable, // the folder cannot be made, is no folder, or cannot be locked
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Creates the folder if needed and takes the lock without waiting. Anything but Held comes
    // with one line that says why in `error`.
    Result Acquire(const std::filesystem::path& folder, std::string& error);
    bool IsHeld() const { return m_FolderFd >= 0; }
    // Held on a folder this run cannot write into: the game plays on without saving.
    bool IsReadOnly() const { return m_IsReadOnly; }

private:
    void Release();

    int m_FolderFd = -1;
    int m_FileFd = -1;
    bool m_IsReadOnly = false;
};

} // namespace Engine
