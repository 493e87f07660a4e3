/*
 * Records start-up and events in the outbox of one lazily built client, whose stopped flag is read
 * at construction and gates both.
 */
#include "engine/platform/analytics/AttributionClient.h"

#include "engine/core/Log.h"
#include "engine/platform/analytics/AnalyticsSettings.h"

namespace Engine {
namespace {
std::unique_ptr<AttributionClient>& Holder() {
    static std::unique_ptr<AttributionClient> client;
    return client;
}
} // namespace

AttributionClient::AttributionClient() : m_IsStopped(AnalyticsSettings::Current().attribution.stopped) {}

AttributionClient& AttributionClient::Instance() {
    if (!Holder())
        Holder().reset(new AttributionClient());
    return *Holder();
}

void AttributionClient::ResetInstance() {
    Holder().reset();
}

void AttributionClient::Start() {
    if (m_IsStarted)
        return;
    // Returns before m_IsStarted is set, so a stopped client never reports itself as started.
    if (m_IsStopped) {
        Log::Info("attribution service is stopped; it sends nothing this run");
        return;
    }
    const AnalyticsSettings::Attribution& settings = AnalyticsSettings::Current().attribution;
    if (settings.devKey.empty() || settings.appId.empty())
        Log::Info("attribution service: no devKey or appId in the analytics settings");
    // Missing keys are only logged: the client still counts as started, and the flag keeps a
    // second call from appending another start record.
    m_IsStarted = true;
    m_Outbox.Append("start", {{"app_id", settings.appId}});
}

void AttributionClient::SendEvent(const std::string& eventName,
                                  const std::map<std::string, std::string>& eventValues) {
    // Only the stopped flag is checked here, not m_IsStarted.
    if (m_IsStopped)
        return;
    m_Outbox.Append(eventName, eventValues);
}

} // namespace Engine
