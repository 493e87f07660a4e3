#include "Libraries/Files/KeptFile.h"

#include "Libraries/Files/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Libraries::Files {
namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

KeptFile::ReadResult KeptFile::Read(const std::string& path, std::string& text, std::string& reason,
                                    std::uintmax_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return ReadResult::Missing;
        reason = err == ELOOP ? "it is a symbolic link" : std::strerror(err);
        return err == ELOOP ? ReadResult::NotOurs : ReadResult::Unreadable;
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
        return ReadResult::NotOurs;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        reason = fmt::format("it is {} bytes, more than the {} it may have", info.st_size, maxBytes);
        ::close(fd);
        return ReadResult::NotOurs;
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
        if (text.size() > maxBytes) {
            // It grew while we read.
            reason = fmt::format("it is more than the {} bytes it may have", maxBytes);
            ::close(fd);
            return ReadResult::NotOurs;
        }
    }
    ::close(fd);
    return ReadResult::Read;
}

std::string KeptFile::BrokenCopyPath(const std::string& path, int index) {
    if (index == 0)
        return path + BROKEN_SUFFIX;
    return fmt::format("{}{}.{}", path, BROKEN_SUFFIX, index);
}

bool KeptFile::KeepAside(const std::string& path, const std::string* content, std::string& copy,
                         std::string& error) {
    // The oldest copy is dropped by the rename over it: a single file, and a folder in the way
    // stops the rotation instead of being emptied.
    for (int i = MAX_BROKEN_COPIES - 1; i > 0; --i) {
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
        return AtomicFile::Write(copy, *content, error);
    if (std::rename(path.c_str(), copy.c_str()) != 0) {
        error = fmt::format("cannot move it to {}: {}", copy, std::strerror(errno));
        return false;
    }
    return true;
}

int KeptFile::RemoveLeftovers(const std::string& path) {
    return AtomicFile::RemoveLeftovers(path) + AtomicFile::RemoveLeftovers(path + BROKEN_SUFFIX);
}

} // namespace Libraries::Files
