#pragma once
// Replaces a file whole so that a crash or power loss at any moment leaves either the old or the
// new content on disk, never a mix: a flushed temporary beside the file, renamed over it.
#include <filesystem>
#include <string>

namespace Libraries::Files {

class AtomicFile {
public:
    // False, with the reason in `error`, when any step failed; the old file is then untouched and
    // no temporary is left behind.
    static bool Write(const std::filesystem::path& path, const std::string& text, std::string& error);

    // The two steps of Write, apart so that an interrupted replacement can be reproduced.
    // Writes and flushes the temporary (a previous, interrupted one is overwritten).
    static bool WriteTemporary(const std::filesystem::path& path, const std::string& text,
                               std::string& error);
    // Renames the temporary over the file and flushes the folder entry.
    static bool ReplaceWithTemporary(const std::filesystem::path& path, std::string& error);

    // "<path>.tmp", in the same folder so that the rename never crosses file systems.
    static std::filesystem::path TemporaryPath(const std::filesystem::path& path);
};

} // namespace Libraries::Files
