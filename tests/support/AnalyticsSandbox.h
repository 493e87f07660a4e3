#pragma once
// A fresh start for the analytics clients: a temporary data folder for their outboxes, default
// settings, no platform override, time scale 1. Undone when it goes.
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "engine/platform/analytics/AnalyticsOutbox.h"
#include "engine/platform/analytics/AnalyticsSettings.h"
#include "engine/platform/analytics/AttributionClient.h"
#include "engine/platform/analytics/DevicePlatform.h"
#include "engine/platform/analytics/GameAnalyticsClient.h"
#include "engine/platform/analytics/SocialClient.h"
#include "support/TempAssets.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace TestSupport {

class AnalyticsSandbox {
public:
    AnalyticsSandbox() {
        Engine::Paths::SetPersistentDataPath(m_Data.Path());
        ResetAll();
    }
    ~AnalyticsSandbox() {
        Engine::AnalyticsOutbox::Flush();
        ResetAll();
        Engine::Paths::SetPersistentDataPath({});
    }
    AnalyticsSandbox(const AnalyticsSandbox&) = delete;
    AnalyticsSandbox& operator=(const AnalyticsSandbox&) = delete;

    const std::filesystem::path& DataPath() const { return m_Data.Path(); }
    // As if the program started again: fresh clients and settings, empty outboxes.
    void Restart() {
        ResetAll();
        Engine::AnalyticsOutbox::Flush();
        std::filesystem::remove_all(m_Data.Path() / "analytics");
    }

    // Every line of an outbox, parsed; empty when nothing was sent.
    static std::vector<nlohmann::ordered_json> Lines(const Engine::AnalyticsOutbox& outbox) {
        Engine::AnalyticsOutbox::Flush();
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(outbox.Path());
        std::string line;
        while (std::getline(in, line))
            lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
    // The event names of an outbox, in order.
    static std::vector<std::string> Events(const Engine::AnalyticsOutbox& outbox) {
        std::vector<std::string> names;
        for (const auto& line : Lines(outbox))
            names.push_back(line.at("event").get<std::string>());
        return names;
    }

private:
    static void ResetAll() {
        Engine::AnalyticsSettings::Reset();
        Engine::AttributionClient::ResetInstance();
        Engine::SocialClient::ResetInstance();
        Engine::GameAnalyticsClient::ResetInstance();
        Engine::DevicePlatform::SetOverride(std::nullopt);
        Engine::Time::SetTimeScale(1);
    }

    TempDir m_Data;
};

} // namespace TestSupport
