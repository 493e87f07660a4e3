#pragma once
// Where a tool writes a file of its own (--record, --report, --map): looked at before the run, so
// that a path that cannot take the file stops the program at once instead of after the run. The
// writes themselves go through a temporary and a rename (Libraries::Files::AtomicFile), which
// replaces what lies at the path and never writes through it.
#include <filesystem>
#include <string>

namespace Tools {

class OutputFile {
public:
    // Empty when `path` may take the file; otherwise why not, in words. Refused: one of the game's
    // files in the data folder (the save, the settings, the lock, and their copies and
    // temporaries, all named "<file>.<something>"), anything in a folder below it (the game's
    // caches and outbox), a link, a folder, a FIFO, a device or a socket at the path, and a folder
    // that does not exist.
    static std::string Refusal(const std::filesystem::path& path, const std::filesystem::path& dataFolder);
};

} // namespace Tools
