/*
 * Reads a file through Engine::SafeFile and sets bad content aside under a rotating set of names.
 * KeepAside frees the unnumbered copy name first, then fills it by a rename or, when given
 * content, through AtomicFile. Nothing is remembered between calls: the names on disk are the only
 * record of earlier copies.
 */
#include "Libraries/Files/KeptFile.h"

#include "Libraries/Files/AtomicFile.h"
#include "engine/core/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <sys/stat.h>

namespace Libraries::Files {
namespace {

// lstat does not follow links, so a dangling link still counts as an occupied name.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

KeptFile::ReadResult KeptFile::Read(const std::string& path, std::string& text, std::string& reason,
                                    std::uintmax_t maxBytes) {
    switch (Engine::SafeFile::Read(path, maxBytes, text, reason)) {
    case Engine::SafeFile::ReadResult::Read:
        return ReadResult::Read;
    case Engine::SafeFile::ReadResult::Missing:
        return ReadResult::Missing;
    case Engine::SafeFile::ReadResult::NotOurs:
        return ReadResult::NotOurs;
    case Engine::SafeFile::ReadResult::Unreadable:
        break;
    }
    return ReadResult::Unreadable;
}

std::string KeptFile::BrokenCopyPath(const std::string& path, int index) {
    if (index == 0)
        return path + BROKEN_SUFFIX;
    return fmt::format("{}{}.{}", path, BROKEN_SUFFIX, index);
}

bool KeptFile::KeepAside(const std::string& path, const std::string* content, std::string& copy,
                         std::string& error) {
    // The oldest copy is dropped by the rename over it: a single file, and a folder in the way
    // stops the rotation instead of being emptied.
    for (int i = MAX_BROKEN_COPIES - 1; i > 0; --i) {
        // Runs from the highest number down, so each name is vacated before its newer neighbour
        // moves in: .broken.3 goes to .broken.4 first, .broken to .broken.1 last.
        const std::string from = BrokenCopyPath(path, i - 1);
        if (!Exists(from))
            continue;
        const std::string to = BrokenCopyPath(path, i);
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            error = fmt::format("cannot move {} to {}: {}", from, to, std::strerror(errno));
            return false;
        }
    }
    copy = BrokenCopyPath(path, 0);
    if (content)
        return AtomicFile::Write(copy, *content, error);
    if (std::rename(path.c_str(), copy.c_str()) != 0) {
        error = fmt::format("cannot move it to {}: {}", copy, std::strerror(errno));
        return false;
    }
    return true;
}

// Writing the copy from content uses temporaries named after the copy, so both names are searched;
// numbered copies are only made by renaming.
int KeptFile::RemoveLeftovers(const std::string& path) {
    return AtomicFile::RemoveLeftovers(path) + AtomicFile::RemoveLeftovers(path + BROKEN_SUFFIX);
}

} // namespace Libraries::Files
