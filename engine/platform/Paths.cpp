/*
 * Keeps one data folder path for the whole process and works out the program's own folder. The
 * path is chosen late: PersistentDataPath fills in the default if none was set, then tries to make
 * the folder once per path. The read-only flag is only stored here and does not change with the
 * path.
 */
#include "engine/platform/Paths.h"

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"

#include <cstdlib>

namespace Engine {
namespace fs = std::filesystem;
namespace {
fs::path& DataPath() {
    // Built at first call, so code running during static initialisation can use it.
    static fs::path path;
    return path;
}
bool s_Created = false;
bool s_ReadOnly = false;
} // namespace

void Paths::SetPersistentDataPath(const fs::path& path) {
    DataPath() = path;
    s_Created = false;
}

fs::path Paths::DefaultPersistentDataPath(const std::string& appName) {
    // A relative value is passed over: with XDG_DATA_HOME=data and HOME=/home/u the result lies
    // under /home/u/.local/share.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / appName;
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return fs::path(home) / ".local" / "share" / appName;
    // Never a shared place such as /tmp, where another user could prepare the folder.
    return {};
}

const fs::path& Paths::PersistentDataPath() {
    if (DataPath().empty())
        DataPath() = DefaultPersistentDataPath("blocktown");
    if (!s_Created) {
        std::string error;
        if (DataPath().empty())
            Log::Error("there is no data folder: neither HOME nor XDG_DATA_HOME is set");
        else if (!SafeFile::MakeFolder(DataPath(), true, error))
            Log::Error("data folder: {}", error);
        // Set after a failure too, so the error is logged once and not at each call.
        s_Created = true;
    }
    return DataPath();
}

void Paths::SetPersistentDataReadOnly(bool readOnly) {
    s_ReadOnly = readOnly;
}

bool Paths::IsPersistentDataReadOnly() {
    return s_ReadOnly;
}

fs::path Paths::ProgramFolder() {
    std::error_code ec;
    // The error_code overload reports a failed read without throwing.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !program.has_parent_path())
        return ".";
    return program.parent_path();
}

} // namespace Engine
