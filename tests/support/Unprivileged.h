#pragma once
// Runs `body` in a child process without root's right to read and write everything (root is
// dropped to nobody), with the folder's mode set first, so that permission faults are real. True
// when the body returned true.
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

inline bool RunUnprivileged(const std::filesystem::path& folder, mode_t folderMode,
                            const std::function<bool()>& body) {
    ::chmod(folder.c_str(), folderMode);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace TestSupport
