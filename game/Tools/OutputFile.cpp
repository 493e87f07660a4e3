#include "Tools/OutputFile.h"

#include <iterator>
#include <sys/stat.h>

namespace Tools {
namespace fs = std::filesystem;

std::string OutputFile::Refusal(const fs::path& path, const fs::path& dataFolder) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..")
        return "it names a folder, not a file";
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode))
            return "it is a symbolic link";
        if (S_ISDIR(info.st_mode))
            return "it is a folder";
        if (!S_ISREG(info.st_mode))
            return "it is not a regular file (a FIFO, a device or a socket)";
    }
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::absolute(path, ec).parent_path(), ec);
    if (ec || !fs::is_directory(folder, ec))
        return "its folder does not exist";
    const fs::path data = fs::weakly_canonical(fs::absolute(dataFolder, ec), ec);
    if (!ec && !data.empty()) {
        // The folder itself or any folder below it.
        auto d = data.begin();
        auto f = folder.begin();
        for (; d != data.end() && f != folder.end() && *d == *f; ++d, ++f) {
        }
        if (d == data.end() || (std::next(d) == data.end() && d->empty()))
            return "it lies in the data folder " + data.string() + ", whose files are the game's";
    }
    return {};
}

} // namespace Tools
