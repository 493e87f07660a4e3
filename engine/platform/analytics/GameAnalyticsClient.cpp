/*
 * Records initialisation and the tracking prompt in an outbox and routes the prompt's answer to
 * the listener that asked. A request stores the listener, then either answers itself from the
 * settings or leaves the listener waiting for a later AnswerTrackingAuthorization. Both paths end
 * in that method, which clears the stored listener, so one request yields at most one answer. The
 * listener is a borrowed pointer: an object that dies while waiting must call RemoveListener
 * first.
 */
#include "engine/platform/analytics/GameAnalyticsClient.h"

#include "engine/core/Log.h"
#include "engine/platform/analytics/AnalyticsSettings.h"

#include <array>

namespace Engine {
namespace {
std::unique_ptr<GameAnalyticsClient>& Holder() {
    static std::unique_ptr<GameAnalyticsClient> client;
    return client;
}

// Indexed by the enum's numeric value, so the order must match TrackingAuthorization: "denied" is
// entry 2 and Denied is 2.
constexpr std::array<const char*, 4> ANSWER_NAMES = {"notDetermined", "restricted", "denied", "authorized"};
} // namespace

GameAnalyticsClient& GameAnalyticsClient::Instance() {
    if (!Holder())
        Holder().reset(new GameAnalyticsClient());
    return *Holder();
}

void GameAnalyticsClient::ResetInstance() {
    Holder().reset();
}

std::optional<TrackingAuthorization> GameAnalyticsClient::ParseAnswer(const std::string& text) {
    for (size_t i = 0; i < ANSWER_NAMES.size(); ++i)
        if (text == ANSWER_NAMES[i])
            return static_cast<TrackingAuthorization>(i);
    return std::nullopt;
}

const char* GameAnalyticsClient::AnswerName(TrackingAuthorization answer) {
    // A negative value becomes a huge size_t and so fails the range check too.
    auto i = static_cast<size_t>(answer);
    return i < ANSWER_NAMES.size() ? ANSWER_NAMES[i] : "unknown";
}

void GameAnalyticsClient::Initialize() {
    if (m_IsInitialized)
        return;
    const AnalyticsSettings::GameAnalytics& settings = AnalyticsSettings::Current().gameAnalytics;
    if (settings.gameKey.empty() || settings.secretKey.empty())
        Log::Info("game-analytics service: no gameKey or secretKey in the analytics settings");
    m_IsInitialized = true;
    m_Outbox.Append("initialize", {{"game_key", settings.gameKey}});
}

void GameAnalyticsClient::RequestTrackingAuthorization(ITrackingAuthorizationListener* listener) {
    if (!listener) {
        Log::Error("GameAnalyticsClient.RequestTrackingAuthorization: no listener for the answer");
        return;
    }
    // Stored before the settings are read, because AnswerTrackingAuthorization takes the listener
    // from m_Listener; its callback can therefore run before this call returns.
    m_Listener = listener;
    m_Outbox.Append("tracking_authorization_request");
    const std::string& text = AnalyticsSettings::Current().gameAnalytics.trackingAnswer;
    if (text.empty())
        return;
    std::optional<TrackingAuthorization> answer = ParseAnswer(text);
    if (!answer) {
        Log::Error("analytics settings: /gameAnalytics/trackingAnswer '{}' is none of notDetermined, "
                   "restricted, denied, authorized; the prompt waits",
                   text);
        return;
    }
    AnswerTrackingAuthorization(*answer);
}

void GameAnalyticsClient::AnswerTrackingAuthorization(TrackingAuthorization answer) {
    ITrackingAuthorizationListener* listener = m_Listener;
    if (!listener) {
        Log::Error("GameAnalyticsClient: a tracking-authorization answer came with no request waiting");
        return;
    }
    // Cleared before the callback, so a new request made from inside it is not wiped afterwards.
    m_Listener = nullptr;
    m_Outbox.Append("tracking_authorization_answer", {{"answer", AnswerName(answer)}});
    switch (answer) {
    case TrackingAuthorization::NotDetermined:
        listener->TrackingNotDetermined();
        break;
    case TrackingAuthorization::Restricted:
        listener->TrackingRestricted();
        break;
    case TrackingAuthorization::Denied:
        listener->TrackingDenied();
        break;
    case TrackingAuthorization::Authorized:
        listener->TrackingAuthorized();
        break;
    }
}

void GameAnalyticsClient::RemoveListener(ITrackingAuthorizationListener* listener) {
    // A pending request of another listener stays untouched.
    if (m_Listener == listener)
        m_Listener = nullptr;
}

} // namespace Engine
