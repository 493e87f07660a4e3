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
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::Error("analytics folder {} could not be created: {}", file.parent_path().string(), ec.message());
        return;
    }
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
    if (!out)
        Log::Error("analytics event '{}' could not be written to {}", event, file.string());
}

} // namespace Engine
