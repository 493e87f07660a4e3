#pragma once
// The running game's claim on its data folder: an exclusive lock on "<folder>/blocktown.lock"
// held for the life of this object (the system drops it when the process ends, however it ends).
// A second program on the same folder cannot take it, so two runs never write the same files.
#include <filesystem>
#include <string>

namespace Engine {

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "blocktown.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Creates the folder if needed and takes the lock without waiting. False, with one line that
    // says why in `error`, when another program holds it or the lock file cannot be opened.
    bool Acquire(const std::filesystem::path& folder, std::string& error);
    bool IsHeld() const { return m_Fd >= 0; }

private:
    int m_Fd = -1;
};

} // namespace Engine
