#pragma once
// Replaces a file whole so that a crash or power loss at any moment leaves either the old or the
// new content on disk, never a mix: a flushed temporary beside the file, renamed over it, then the
// folder flushed. Safe to call from any thread; logs nothing (callers report).
#include "engine/core/SafeFile.h"

#include <filesystem>
#include <string>

namespace Libraries::Files {

class AtomicFile {
public:
    // False, with the reason in `error`, when any step failed; the old file is then untouched and
    // no temporary is left behind. The temporary is created new (never opened through a link or
    // over a file someone put there), with a name of its own in the file's folder.
    static bool Write(const std::filesystem::path& path, const std::string& text, std::string& error);

    // The same replace for a file written piece by piece as a run goes (a recording).
    using Writer = Engine::SafeFile::Writer;

    // Every temporary of `path` is named "<file name>.tmp-" followed by a unique part, in the
    // same folder so that the rename never crosses file systems.
    static std::string TemporaryPrefix(const std::filesystem::path& path);
    // Removes the temporaries a killed run left beside `path` (files and links only, never a
    // folder); the number removed. Only for the folder's owner, while no write is running.
    static int RemoveLeftovers(const std::filesystem::path& path);
};

} // namespace Libraries::Files
