#pragma once
// The engine's log: information, warning and error lines on spdlog.
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    template <typename... Args> static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Info(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }
    template <typename... Args> static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Warning(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }
    template <typename... Args> static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Error(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }

    // Quiet mode drops information lines from the console (tests, benchmarks).
    static void SetConsoleLevel(LogLevel minimum);
};

// Records every line written while it lives; captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return m_Lines; }
    bool Contains(LogLevel level, std::string_view part) const;
    int Count(LogLevel level) const;
    void Clear() { m_Lines.clear(); }

    void Append(LogLevel level, std::string_view text) { m_Lines.push_back({level, std::string(text)}); }

private:
    std::vector<LogLine> m_Lines;
};

} // namespace Engine
