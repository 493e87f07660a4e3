/*
 * Writes each analytics event as one JSON line at the end of a file, opening and closing it per
 * call, and remembers whether the last write failed so that a lasting fault is logged once.
 */
#include "engine/platform/analytics/AnalyticsOutbox.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace Engine {

std::filesystem::path AnalyticsOutbox::Path() const {
    return Paths::PersistentDataPath() / "analytics" / m_FileName;
}

void AnalyticsOutbox::Append(const std::string& event, const std::map<std::string, std::string>& params,
                             std::optional<double> value) const {
    const std::filesystem::path file = Path();
    std::error_code ec;
    // Repeated for each event, so a folder deleted during the run comes back.
    std::filesystem::create_directories(file.parent_path(), ec);
    bool ok = !ec;
    if (ok) {
        nlohmann::ordered_json line;
        line["event"] = event;
        line["params"] = nlohmann::ordered_json::object();
        for (const auto& [key, text] : params)
            line["params"][key] = text;
        if (value)
            line["value"] = *value;
        line["frame"] = Time::FrameCount();
        std::ofstream out(file, std::ios::app | std::ios::binary);
        if (out)
            out << line.dump() << '\n';
        // Flushed before the check: a full disk may show up only when the buffer is really
        // written.
        out.flush();
        ok = static_cast<bool>(out);
    }
    // One line per run of failures: a full disk must not flood the log.
    if (!ok && !m_IsFailing)
        Log::Error("analytics event '{}' could not be written to {}{}; later failures are not reported until "
                   "a write succeeds",
                   event, file.string(), ec ? ": " + ec.message() : std::string());
    else if (ok && m_IsFailing)
        Log::Info("analytics outbox {} written again", file.string());
    // Failure, failure, success logs one error, nothing, then one notice that writing works again.
    m_IsFailing = !ok;
}

} // namespace Engine
