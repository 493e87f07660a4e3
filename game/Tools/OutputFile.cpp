/*
 * Decides whether a tool may write to a path, first by what lies there, then by its folder, then
 * by how that folder relates to the data folder. The first objection is returned as text and an
 * empty string means yes; nothing is created or changed.
 */
#include "Tools/OutputFile.h"

#include "Games/Saves/SaveDataManager.h"
#include "Games/Settings/SettingsManager.h"
#include "engine/platform/DataFolderLock.h"

#include <iterator>
#include <sys/stat.h>

namespace Tools {
namespace fs = std::filesystem;

std::string OutputFile::Refusal(const fs::path& path, const fs::path& dataFolder) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..")
        return "it names a folder, not a file";
    struct stat info {};
    // lstat looks at the link itself where stat would follow it. When it fails, as for a new file,
    // the folder checks below still apply.
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode))
            return "it is a symbolic link";
        if (S_ISDIR(info.st_mode))
            return "it is a folder";
        if (!S_ISREG(info.st_mode))
            return "it is not a regular file (a FIFO, a device or a socket)";
    }
    std::error_code ec;
    // Resolves links and ".." so that a detour into the data folder is still recognised.
    const fs::path folder = fs::weakly_canonical(fs::absolute(path, ec).parent_path(), ec);
    if (ec || !fs::is_directory(folder, ec))
        return "its folder does not exist";
    const fs::path data = fs::weakly_canonical(fs::absolute(dataFolder, ec), ec);
    if (ec || data.empty())
        return {};
    // How the output's folder lies to the data folder: the same, below it, or elsewhere.
    auto d = data.begin();
    auto f = folder.begin();
    for (; d != data.end() && f != folder.end() && *d == *f; ++d, ++f) {
    }
    // A data path ending in a slash has an empty last element, which counts as the end too.
    const bool dataEnds = d == data.end() || (std::next(d) == data.end() && d->empty());
    if (!dataEnds)
        return {};
    // Elements left over mean a subfolder: with data "/d/game", "/d/game/cache" is refused.
    if (f != folder.end() && !f->empty())
        return "it lies in a folder of the game's in the data folder " + data.string();
    const std::string owned[] = {std::string(Games::Saves::SaveDataManager::FILE_PATH).substr(1),
                                 std::string(Games::Settings::SettingsManager::FILE_PATH).substr(1),
                                 Engine::DataFolderLock::FILE_NAME};
    // The dot matters: for an owned "a.json", "a.json.tmp" is refused but "a.json2" is not.
    for (const std::string& file : owned)
        if (name == file || name.rfind(file + ".", 0) == 0)
            return "it is the game's own " + file + " (or one of its copies) in the data folder " +
                   data.string();
    return {};
}

} // namespace Tools
