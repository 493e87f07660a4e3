/*
 * Claims a data folder with flock on two descriptors, first the folder itself and then the lock
 * file inside it. Acquire makes the folder, locks it, notes whether it is writable and then locks
 * the file; a result of InUse or Unusable leaves nothing locked. The folder's descriptor doubles
 * as the held state, so Release, which the destructor also runs, puts both descriptors back to -1.
 */
#include "engine/platform/DataFolderLock.h"

#include "engine/core/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

std::string InUse(const std::filesystem::path& folder) {
    return fmt::format("the data folder {} is in use by another running blocktown; quit that one first or "
                       "choose another folder with --data-dir",
                       folder.string());
}

} // namespace

DataFolderLock::~DataFolderLock() {
    Release();
}

void DataFolderLock::Release() {
    // Closing a descriptor drops its flock, so no explicit unlock is needed.
    if (m_FileFd >= 0)
        ::close(m_FileFd);
    if (m_FolderFd >= 0)
        ::close(m_FolderFd);
    m_FileFd = -1;
    m_FolderFd = -1;
    m_IsReadOnly = false;
}

DataFolderLock::Result DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    if (m_FolderFd >= 0)
        return Result::Held;
    std::string reason;
    if (!SafeFile::MakeFolder(folder, true, reason)) {
        error = fmt::format("the data folder cannot be used: {}", reason);
        return Result::Unusable;
    }
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, which would
    // hold the lock after this process ends.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = fmt::format("the data folder {} cannot be opened: {}", folder.string(), std::strerror(errno));
        return Result::Unusable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, so the value is kept for the message and the result.
        const int err = errno;
        ::close(fd);
        error = err == EWOULDBLOCK ? InUse(folder)
                                   : fmt::format("the data folder {} cannot be locked: {}", folder.string(),
                                                 std::strerror(err));
        return err == EWOULDBLOCK ? Result::InUse : Result::Unusable;
    }
    // Stored before the lock file is tried, so that Release on the later failures gives the folder
    // back too.
    m_FolderFd = fd;
    m_IsReadOnly = ::access(folder.c_str(), W_OK) != 0;

    // O_NOFOLLOW makes the open fail if the name is a symbolic link, so a link's target is never
    // created or locked.
    const std::filesystem::path file = folder / FILE_NAME;
    m_FileFd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, SafeFile::FILE_MODE);
    if (m_FileFd < 0) {
        // In a folder we cannot write into nobody can create it either: the folder's lock is enough.
        if ((errno == EACCES || errno == EROFS) && m_IsReadOnly)
            return Result::Held;
        error = fmt::format("the data folder's lock {} cannot be opened: {}", file.string(),
                            std::strerror(errno));
        Release();
        return Result::Unusable;
    }
    ::fchmod(m_FileFd, SafeFile::FILE_MODE);
    if (::flock(m_FileFd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        error = err == EWOULDBLOCK ? InUse(folder)
                                   : fmt::format("the data folder's lock {} cannot be taken: {}",
                                                 file.string(), std::strerror(err));
        Release();
        return err == EWOULDBLOCK ? Result::InUse : Result::Unusable;
    }
    return Result::Held;
}

} // namespace Engine
