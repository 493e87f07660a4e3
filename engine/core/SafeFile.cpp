/*
 * Reads, appends to and replaces whole files through raw POSIX descriptors, handing failures back
 * to the caller as text. A replace runs through the writer: Open creates a temporary beside the
 * target, Append adds to it, and Commit flushes, closes and renames it into place. The first
 * failed write is remembered and refuses later pieces until Commit reports it and removes the
 * temporary. One shared name prefix ties the temporaries to the sweep that later clears leftovers.
 */
#include "engine/core/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace fs = std::filesystem;
namespace {

std::string Reason(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

// A bare name such as "save.dat" has an empty parent, which cannot be opened or listed, so "."
// stands in for it.
fs::path FolderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string KindOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    if (S_ISLNK(info.st_mode))
        return "it is a symbolic link";
    return "it is not a regular file";
}

// A write may take fewer bytes than asked: if 4 of 10 go out, the loop carries on at offset 4 with
// 6 left. On false, errno still holds the cause for the caller, and the bytes already written stay
// in the file.
bool WriteAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The rename itself reaches the disk only once the folder is flushed.
void SyncFolder(const fs::path& file) {
    // Failure is ignored here because the rename has already happened by the time this is called.
    int fd = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Creates a temporary of its own: O_EXCL refuses any name that exists, a link included.
int CreateTemporary(const fs::path& path, fs::path& temp, std::string& error) {
    // The process id keeps processes apart and the atomic counter keeps threads apart: "save.dat"
    // in process 812 at count 3 gives "save.dat.tmp-812-3".
    static std::atomic<unsigned> s_Counter{0};
    const fs::path folder = path.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder / fmt::format("{}{}-{}", SafeFile::TemporaryPrefix(path), ::getpid(), s_Counter++);
        int fd =
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, SafeFile::FILE_MODE);
        if (fd >= 0) {
            ::fchmod(fd, SafeFile::FILE_MODE);
            return fd;
        }
        // Only a taken name is worth another try, with the next count; other errors end the search
        // at once.
        if (errno != EEXIST) {
            error = Reason("cannot create", temp, errno);
            return -1;
        }
    }
    error = "cannot create a temporary beside " + path.string() + ": every name tried exists";
    return -1;
}

} // namespace

SafeFile::ReadResult SafeFile::Read(const fs::path& path, std::uintmax_t maxBytes, std::string& bytes,
                                    std::string& reason) {
    // A FIFO opens at once even with no writer, and the type check below then refuses it.
    // O_NOFOLLOW guards only the last part of the path; links among the parent folders are still
    // followed.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return ReadResult::Missing;
        reason = err == ELOOP ? "it is a symbolic link" : std::strerror(err);
        return err == ELOOP ? ReadResult::NotOurs : ReadResult::Unreadable;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so what is checked is what gets read even if the
    // path is swapped meanwhile.
    if (::fstat(fd, &info) != 0) {
        // Taken before close, which may change errno.
        reason = std::strerror(errno);
        ::close(fd);
        return ReadResult::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = KindOf(info);
        ::close(fd);
        return ReadResult::NotOurs;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        reason = fmt::format("it is {} bytes, more than the {} it may have", info.st_size, maxBytes);
        ::close(fd);
        return ReadResult::NotOurs;
    }
    // Earlier returns leave `bytes` as it was; from here on a failure can leave part of the file
    // in it, so use it only on Read.
    bytes.clear();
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
        bytes.append(buffer, static_cast<size_t>(n));
        // With a limit of 100, a file of 100 bytes passes and one of 101 is refused. The overshoot
        // held in memory is at most one buffer.
        if (bytes.size() > maxBytes) {
            // It grew while we read.
            reason = fmt::format("it is more than the {} bytes it may have", maxBytes);
            ::close(fd);
            return ReadResult::NotOurs;
        }
    }
    ::close(fd);
    return ReadResult::Read;
}

std::string SafeFile::TemporaryPrefix(const fs::path& path) {
    return path.filename().string() + ".tmp-";
}

bool SafeFile::Replace(const fs::path& path, const std::string& bytes, std::string& error) {
    Writer writer;
    if (!writer.Open(path, error))
        return false;
    // The result can be dropped: Commit fails with the stored reason if this write did.
    writer.Append(bytes);
    return writer.Commit(error);
}

SafeFile::Writer::~Writer() {
    Abandon();
}

bool SafeFile::Writer::Open(const fs::path& path, std::string& error) {
    // Must come before m_Temp is overwritten, or the name of an unfinished temporary would be lost
    // and the file left behind.
    Abandon();
    m_Path = path;
    m_Error.clear();
    m_Fd = CreateTemporary(path, m_Temp, error);
    return m_Fd >= 0;
}

bool SafeFile::Writer::Append(const std::string& bytes) {
    if (m_Fd < 0 || !m_Error.empty())
        return false;
    if (!WriteAll(m_Fd, bytes))
        m_Error = Reason("cannot write", m_Temp, errno);
    return m_Error.empty();
}

bool SafeFile::Writer::Commit(std::string& error) {
    if (m_Fd < 0) {
        error = "nothing open to write to " + m_Path.string();
        return false;
    }
    bool ok = m_Error.empty();
    if (!ok)
        error = m_Error;
    // Flushed before the rename, so that the new name cannot reach the disk ahead of its content.
    if (ok && ::fsync(m_Fd) != 0) {
        error = Reason("cannot flush", m_Temp, errno);
        ok = false;
    }
    // Forgotten before the close, so a later Abandon cannot close a number that another open has
    // since been given.
    const int fd = m_Fd;
    m_Fd = -1;
    // Closed even after an earlier failure, but `ok` keeps the first error from being overwritten.
    if (::close(fd) != 0 && ok) {
        error = Reason("cannot close", m_Temp, errno);
        ok = false;
    }
    // The temporary sits in the target's own folder, which lets rename swap it in as one step.
    if (ok && std::rename(m_Temp.c_str(), m_Path.c_str()) != 0) {
        error = Reason("cannot rename " + m_Temp.string() + " to", m_Path, errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(m_Temp.c_str());
        return false;
    }
    // The new content is in place; a folder that cannot be flushed only delays its durability.
    SyncFolder(m_Path);
    return true;
}

void SafeFile::Writer::Abandon() {
    // An open descriptor is the sign that a temporary exists; after Commit there is none, so the
    // destructor does nothing.
    if (m_Fd < 0)
        return;
    ::close(m_Fd);
    m_Fd = -1;
    ::unlink(m_Temp.c_str());
}

int SafeFile::RemoveLeftovers(const fs::path& path) {
    const std::string prefix = TemporaryPrefix(path);
    std::error_code ec;
    int removed = 0;
    // With the error code, a folder that cannot be listed ends the loop instead of throwing.
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat info {};
        // lstat sees a link itself, so a link to a folder is removed as a link and its target is
        // untouched.
        if (::lstat(it->path().c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool SafeFile::Append(const fs::path& path, const std::string& bytes, std::uintmax_t& size,
                      std::string& error) {
    int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
               FILE_MODE);
    if (fd < 0) {
        error = errno == ELOOP ? "cannot open " + path.string() + ": it is a symbolic link"
                               : Reason("cannot open", path, errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = Reason("cannot look at", path, errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "cannot append to " + path.string() + ": " + KindOf(info);
        ::close(fd);
        return false;
    }
    // An empty file may be one just created with bits cut by the umask; a file with content keeps
    // its mode.
    if (info.st_size == 0)
        ::fchmod(fd, FILE_MODE);
    bool ok = WriteAll(fd, bytes);
    if (!ok)
        error = Reason("cannot write", path, errno);
    if (::close(fd) != 0 && ok) {
        error = Reason("cannot close", path, errno);
        ok = false;
    }
    // A file of 100 bytes given 20 more reports 120. The early returns above leave `size` unset.
    size = static_cast<std::uintmax_t>(info.st_size) + (ok ? bytes.size() : 0);
    return ok;
}

bool SafeFile::MakeFolder(const fs::path& folder, bool followLink, std::string& error) {
    fs::path made;
    // For "data/saves" this tries "data", then "data/saves". Parts that already exist are passed
    // over and keep their mode.
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), FOLDER_MODE) == 0) {
            ::chmod(made.c_str(), FOLDER_MODE);
        } else if (errno != EEXIST) {
            error = Reason("cannot create folder", made, errno);
            return false;
        }
    }
    struct stat info {};
    // stat judges a link by its target; lstat reports the link itself, which then fails the folder
    // test below.
    const int looked = followLink ? ::stat(folder.c_str(), &info) : ::lstat(folder.c_str(), &info);
    if (looked != 0) {
        error = Reason("cannot look at folder", folder, errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = "cannot use folder " + folder.string() + ": " +
                (S_ISLNK(info.st_mode) ? "it is a symbolic link" : "it is not a folder");
        return false;
    }
    return true;
}

} // namespace Engine
