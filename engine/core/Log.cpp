/*
 * Passes every line through one function that flattens it to a single bounded line, hands it to
 * the live captures, and then to a coloured stderr logger. Captures enter a shared list when
 * constructed and leave it when destroyed. They sit ahead of the console's level filter, so they
 * also record lines the console drops.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Engine {
namespace {

std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

spdlog::logger& Logger() {
    // Built once, on first use: spdlog refuses a second logger registered under the same name.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("blocktown");
        l->set_pattern("[%L] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return *logger;
}

// A line stays one line of bounded length, whatever a file put into the names it quotes.
constexpr size_t MAX_LINE = 4000;

std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), MAX_LINE + 3));
    for (char c : text) {
        // Tested before each character, so an escape begun at 3999 characters can bring the text
        // to 4001, and the dots then to 4004.
        if (out.size() >= MAX_LINE) {
            out += "...";
            break;
        }
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

void Write(LogLevel level, std::string_view raw) {
    // A short line without breaks is passed on as it came, with no copy. Otherwise `cleaned` must
    // live as long as `text`, which only views it.
    const bool plain = raw.size() <= MAX_LINE && raw.find_first_of("\r\n") == std::string_view::npos;
    const std::string cleaned = plain ? std::string() : OneLine(raw);
    const std::string_view text = plain ? raw : std::string_view(cleaned);
    for (LogCapture* c : Captures())
        c->Append(level, text);
    switch (level) {
    case LogLevel::Info:
        // The text goes in as an argument, because braces inside it would otherwise be parsed as a
        // format string.
        Logger().info("{}", text);
        break;
    case LogLevel::Warning:
        Logger().warn("{}", text);
        break;
    case LogLevel::Error:
        Logger().error("{}", text);
        break;
    }
}

} // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::SetConsoleLevel(LogLevel minimum) {
    switch (minimum) {
    case LogLevel::Info:
        Logger().set_level(spdlog::level::info);
        break;
    case LogLevel::Warning:
        Logger().set_level(spdlog::level::warn);
        break;
    case LogLevel::Error:
        Logger().set_level(spdlog::level::err);
        break;
    }
}

LogCapture::LogCapture() {
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    // Erased by address, so captures may end in any order.
    std::erase(Captures(), this);
}

bool LogCapture::Contains(LogLevel level, std::string_view part) const {
    return std::any_of(m_Lines.begin(), m_Lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(part) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(m_Lines.begin(), m_Lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

} // namespace Engine
