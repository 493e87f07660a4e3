#pragma once
// What an analytics client sends, kept as one JSON object per line in
// <data folder>/analytics/<file>: {"event": name, "params": {...}, "value": v (when given), "frame": n}.
// The lines are written on a thread of their own, never by the frame. A file past MAX_FILE_BYTES
// becomes "<file>.1" (replacing an older one) and a new file starts, so the outbox stays small
// however often the game starts.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class AnalyticsOutbox {
public:
    static constexpr std::uintmax_t MAX_FILE_BYTES = 64 * 1024;
    static constexpr const char* FOLDER = "analytics";
    static constexpr const char* OLDER_SUFFIX = ".1";

    explicit AnalyticsOutbox(std::string fileName);

    // Hands one line to the writer and returns at once. A folder or file that cannot be written
    // gives one error line, and later failures stay quiet until a write succeeds again; the
    // lines are logged by the next Append or Flush. In a data folder this run cannot write
    // (Paths::IsPersistentDataReadOnly) nothing is tried.
    void Append(const std::string& event, const std::map<std::string, std::string>& params = {},
                std::optional<double> value = std::nullopt) const;
    // Under the current data folder, which may change between runs.
    std::filesystem::path Path() const;

    // Waits until every line handed over so far, of every outbox, is written or has failed, and
    // logs what the writer has to report (the end of a run; tests).
    static void Flush();

    struct Failing;

private:
    std::string m_FileName;
    std::shared_ptr<Failing> m_Failing;
};

} // namespace Engine
