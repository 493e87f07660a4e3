#pragma once
// Runs the blocktown program as a process, its console output into a file, as a user would.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ToolTests {

class ProgramRun {
public:
    ProgramRun(std::vector<std::string> args, std::filesystem::path logFile) : m_Log(std::move(logFile)) {
        args.insert(args.begin(), BLOCKTOWN_PROGRAM);
        m_Pid = fork();
        if (m_Pid == 0) {
            std::FILE* out = std::fopen(m_Log.c_str(), "w");
            if (out) {
                dup2(fileno(out), 1);
                dup2(fileno(out), 2);
            }
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~ProgramRun() {
        if (m_Pid > 0 && !m_Done) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    // The exit code, or -1 when it did not end in time (it is then stopped).
    int Wait(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Done = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    std::string Output() const {
        std::ifstream in(m_Log);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Waits until the output holds `text`; false when it does not come in time or the run ended.
    bool WaitForOutput(const std::string& text, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (Output().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    std::filesystem::path m_Log;
    pid_t m_Pid = -1;
    bool m_Done = false;
};

// Runs the program to its end.
inline int RunProgram(const std::vector<std::string>& args, const std::filesystem::path& log,
                      std::string& output, double seconds = 300) {
    ProgramRun run(args, log);
    const int code = run.Wait(seconds);
    output = run.Output();
    return code;
}

} // namespace ToolTests
