/*
 * Claims a data folder by taking a non-blocking exclusive flock on a file inside it and keeping
 * the descriptor open until the destructor closes it.
 */
#include "engine/platform/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

namespace Engine {

DataFolderLock::~DataFolderLock() {
    // Closing drops the lock. The file itself stays behind, which blocks nobody, because the lock
    // is the claim and not the file's existence.
    if (m_Fd >= 0)
        ::close(m_Fd);
}

bool DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    // One object holds one claim: once it has a lock, a call with another folder returns true
    // without touching that folder.
    if (m_Fd >= 0)
        return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = fmt::format("the data folder {} cannot be created: {}", folder.string(), ec.message());
        return false;
    }
    const std::filesystem::path file = folder / FILE_NAME;
    // Close-on-exec matters because a started program that inherited the descriptor would keep the
    // lock alive.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fmt::format("the data folder's lock {} cannot be opened: {}", file.string(),
                            std::strerror(errno));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may overwrite errno.
        const int err = errno;
        ::close(fd);
        error = err == EWOULDBLOCK
                    ? fmt::format("the data folder {} is in use by another running blocktown; quit that one "
                                  "first or choose another folder with --data-dir",
                                  folder.string())
                    : fmt::format("the data folder's lock {} cannot be taken: {}", file.string(),
                                  std::strerror(err));
        return false;
    }
    m_Fd = fd;
    return true;
}

} // namespace Engine
