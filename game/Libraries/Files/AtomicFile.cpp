/*
 * Forwards each call to Engine::SafeFile with its arguments unchanged and returns the result as it
 * comes, so the file handling itself is done there.
 */
#include "Libraries/Files/AtomicFile.h"

namespace Libraries::Files {
namespace fs = std::filesystem;

std::string AtomicFile::TemporaryPrefix(const fs::path& path) {
    return Engine::SafeFile::TemporaryPrefix(path);
}

bool AtomicFile::Write(const fs::path& path, const std::string& text, std::string& error) {
    return Engine::SafeFile::Replace(path, text, error);
}

int AtomicFile::RemoveLeftovers(const fs::path& path) {
    return Engine::SafeFile::RemoveLeftovers(path);
}

} // namespace Libraries::Files
