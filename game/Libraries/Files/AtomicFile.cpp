#include "Libraries/Files/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Libraries::Files {
namespace fs = std::filesystem;
namespace {

std::string Reason(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

bool WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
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
    fs::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

fs::path AtomicFile::TemporaryPath(const fs::path& path) {
    fs::path temp = path;
    temp += ".tmp";
    return temp;
}

bool AtomicFile::WriteTemporary(const fs::path& path, const std::string& text, std::string& error) {
    const fs::path temp = TemporaryPath(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Reason("cannot create", temp, errno);
        return false;
    }
    bool ok = WriteAll(fd, text);
    if (!ok)
        error = Reason("cannot write", temp, errno);
    if (ok && ::fsync(fd) != 0) {
        error = Reason("cannot flush", temp, errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = Reason("cannot close", temp, errno);
        ok = false;
    }
    return ok;
}

bool AtomicFile::ReplaceWithTemporary(const fs::path& path, std::string& error) {
    const fs::path temp = TemporaryPath(path);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = Reason("cannot rename " + temp.string() + " to", path, errno);
        return false;
    }
    SyncFolder(path);
    return true;
}

bool AtomicFile::Write(const fs::path& path, const std::string& text, std::string& error) {
    if (WriteTemporary(path, text, error) && ReplaceWithTemporary(path, error))
        return true;
    std::error_code ec;
    fs::remove(TemporaryPath(path), ec);
    return false;
}

} // namespace Libraries::Files
