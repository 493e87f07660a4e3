#pragma once
// What an analytics client sends, kept as one JSON object per line in
// <data folder>/analytics/<file>: {"event": name, "params": {...}, "value": v (when given), "frame": n}.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace Engine {

class AnalyticsOutbox {
public:
    explicit AnalyticsOutbox(std::string fileName) : m_FileName(std::move(fileName)) {}

    // Appends one line. A folder or file that cannot be written gives one error line, and later
    // failures stay quiet until a write succeeds again.
    void Append(const std::string& event, const std::map<std::string, std::string>& params = {},
                std::optional<double> value = std::nullopt) const;
    // Under the current data folder, which may change between runs.
    std::filesystem::path Path() const;

private:
    std::string m_FileName;
    mutable bool m_IsFailing = false;
};

} // namespace Engine
