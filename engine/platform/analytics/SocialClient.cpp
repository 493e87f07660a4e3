/*
 * Initialises the service in two steps and writes app events to an outbox once that has succeeded.
 * Init keeps the callbacks and posts CompleteInit to the current world, or calls it directly when
 * there is none; CompleteInit takes the result from the settings and reports back. Until then,
 * ActivateApp and LogAppEvent log an error and drop the call.
 */
#include "engine/platform/analytics/SocialClient.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/analytics/AnalyticsSettings.h"

namespace Engine {
namespace {
std::unique_ptr<SocialClient>& Holder() {
    static std::unique_ptr<SocialClient> client;
    return client;
}
} // namespace

SocialClient& SocialClient::Instance() {
    if (!Holder())
        Holder().reset(new SocialClient());
    return *Holder();
}

void SocialClient::ResetInstance() {
    Holder().reset();
}

void SocialClient::Init(InitDelegate onInitComplete, GameVisibilityDelegate onGameVisibility) {
    // The callbacks are replaced even while an initialisation is under way, so the pending
    // completion reports to the latest caller.
    m_OnInitComplete = std::move(onInitComplete);
    m_OnGameVisibility = std::move(onGameVisibility);
    if (m_IsInitializing)
        return;
    m_IsInitializing = true;
    m_Outbox.Append("init", {{"app_id", AnalyticsSettings::Current().social.appId}});
    if (!World::HasCurrent()) {
        CompleteInit();
        return;
    }
    std::weak_ptr<SocialClient*> alive = m_Alive;
    World::Current().Post([alive] {
        if (auto self = alive.lock())
            (*self)->CompleteInit();
    });
}

void SocialClient::CompleteInit() {
    m_IsInitializing = false;
    // The callback runs even if this comes out false, so its receiver has to ask IsInitialized.
    m_IsInitialized = AnalyticsSettings::Current().social.initializes;
    if (m_OnInitComplete) {
        // Called through a copy, since the callback may call Init and replace m_OnInitComplete
        // while it runs.
        InitDelegate done = m_OnInitComplete;
        done();
    }
}

void SocialClient::ActivateApp() {
    if (!m_IsInitialized) {
        Log::Error("SocialClient.ActivateApp: the social-network service is not initialised");
        return;
    }
    m_Outbox.Append("activate_app");
}

void SocialClient::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                               const std::map<std::string, std::string>& parameters) {
    if (!m_IsInitialized) {
        Log::Error("SocialClient.LogAppEvent({}): the social-network service is not initialised", logEvent);
        return;
    }
    // Stays empty when no value was given, which keeps "no value" apart from 0.
    std::optional<double> value;
    if (valueToSum)
        value = *valueToSum;
    m_Outbox.Append(logEvent, parameters, value);
}

void SocialClient::NotifyGameVisibility(bool isGameShown) {
    if (m_OnGameVisibility) {
        GameVisibilityDelegate callback = m_OnGameVisibility;
        callback(isGameShown);
    }
}

} // namespace Engine
