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
bool SyncFolder(const fs::path& file, std::string& error) {
    fs::path folder = file.parent_path();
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
    Writer writer;
    if (!writer.Open(path, error))
        return false;
    writer.Append(text);
    return writer.Commit(error);
}

AtomicFile::Writer::~Writer() {
    Abandon();
}

bool AtomicFile::Writer::Open(const fs::path& path, std::string& error) {
    Abandon();
    m_Path = path;
    m_Error.clear();
    m_Fd = CreateTemporary(path, m_Temp, error);
    return m_Fd >= 0;
}

bool AtomicFile::Writer::Append(const std::string& text) {
    if (m_Fd < 0 || !m_Error.empty())
        return false;
    if (!WriteAll(m_Fd, text))
        m_Error = Reason("cannot write", m_Temp, errno);
    return m_Error.empty();
}

bool AtomicFile::Writer::Commit(std::string& error) {
    if (m_Fd < 0) {
        error = "nothing open to write to " + m_Path.string();
        return false;
    }
    bool ok = m_Error.empty();
    if (!ok)
        error = m_Error;
    if (ok && ::fsync(m_Fd) != 0) {
        error = Reason("cannot flush", m_Temp, errno);
        ok = false;
    }
    const int fd = m_Fd;
    m_Fd = -1;
    if (::close(fd) != 0 && ok) {
        error = Reason("cannot close", m_Temp, errno);
        ok = false;
    }
    if (ok && std::rename(m_Temp.c_str(), m_Path.c_str()) != 0) {
        error = Reason("cannot rename " + m_Temp.string() + " to", m_Path, errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(m_Temp.c_str());
        return false;
    }
    // The new content is in place; a folder that cannot be flushed only delays its durability.
    std::string folderError;
    SyncFolder(m_Path, folderError);
    return true;
}

void AtomicFile::Writer::Abandon() {
    if (m_Fd < 0)
        return;
    ::close(m_Fd);
    m_Fd = -1;
    ::unlink(m_Temp.c_str());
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
        if (::lstat(it->path().c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace Libraries::Files
