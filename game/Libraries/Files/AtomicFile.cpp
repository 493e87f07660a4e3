/*
 * Builds the new content under a temporary name and swaps it in with a rename. The order of steps
 * matters: the data is flushed and the descriptor closed before the rename, since otherwise a
 * power loss could leave the real name on content that never reached the disk. Up to the rename,
 * any failure removes the temporary and leaves the target as it was. Cleaning up after a killed
 * run relies on the same name prefix that new temporaries get.
 */
#include "Libraries/Files/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Libraries::Files {
namespace fs = std::filesystem;
namespace {

std::string Reason(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

// One write call may take only part of the text: if 4096 of 10000 bytes go through, the next call
// starts at offset 4096 with 5904 left. An empty text makes no call and succeeds.
bool WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            // A signal interrupted the call before any byte was written, so the same range is
            // tried again.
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
bool SyncFolder(const fs::path& file, std::string& error) {
    fs::path folder = file.parent_path();
    // A bare file name has no parent path, and open refuses an empty string.
    if (folder.empty())
        folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = Reason("cannot open folder", folder, errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok)
        error = Reason("cannot flush folder", folder, errno);
    ::close(fd);
    return ok;
}

// Creates a temporary of its own: O_EXCL refuses any name that exists, a link included.
int CreateTemporary(const fs::path& path, fs::path& temp, std::string& error) {
    // Shared by all threads, so two writes in one process never try the same name at once; the
    // process id separates different processes.
    static std::atomic<unsigned> s_Counter{0};
    const fs::path folder = path.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder / fmt::format("{}{}-{}", AtomicFile::TemporaryPrefix(path), ::getpid(), s_Counter++);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            error = Reason("cannot create", temp, errno);
            return -1;
        }
    }
    error = "cannot create a temporary beside " + path.string() + ": every name tried exists";
    return -1;
}

} // namespace

std::string AtomicFile::TemporaryPrefix(const fs::path& path) {
    return path.filename().string() + ".tmp-";
}

bool AtomicFile::Write(const fs::path& path, const std::string& text, std::string& error) {
    fs::path temp;
    int fd = CreateTemporary(path, temp, error);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, text);
    if (!ok)
        error = Reason("cannot write", temp, errno);
    if (ok && ::fsync(fd) != 0) {
        error = Reason("cannot flush", temp, errno);
        ok = false;
    }
    // The descriptor is closed whatever happened before, but an earlier error keeps its reason.
    if (::close(fd) != 0 && ok) {
        error = Reason("cannot close", temp, errno);
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        error = Reason("cannot rename " + temp.string() + " to", path, errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new content is in place; a folder that cannot be flushed only delays its durability.
    std::string folderError;
    // The result is dropped on purpose: the rename has already replaced the file, so reporting
    // failure would be wrong.
    SyncFolder(path, folderError);
    return true;
}

int AtomicFile::RemoveLeftovers(const fs::path& path) {
    const std::string prefix = TemporaryPrefix(path);
    fs::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat info {};
        // lstat looks at a link itself, so a link to a folder is unlinked as a link.
        if (::lstat(it->path().c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace Libraries::Files
