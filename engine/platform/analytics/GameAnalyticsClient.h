#pragma once
// Client of the game-analytics service: initialisation, and the tracking-authorization prompt,
// whose answer comes from the settings at once or, when they name none, from
// AnswerTrackingAuthorization later.
#include "engine/platform/analytics/AnalyticsOutbox.h"
#include "engine/platform/analytics/ITrackingAuthorizationListener.h"
#include "engine/platform/analytics/TrackingAuthorization.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine {

class GameAnalyticsClient {
public:
    static constexpr const char* OUTBOX_FILE = "game_analytics.jsonl";

    static GameAnalyticsClient& Instance();
    // A fresh client on next use, reading the settings again (a new run; tests).
    static void ResetInstance();

    void Initialize();
    bool IsInitialized() const { return m_IsInitialized; }
    void RequestTrackingAuthorization(ITrackingAuthorizationListener* listener);
    bool IsTrackingAuthorizationPending() const { return m_Listener != nullptr; }
    // The user's answer to the prompt; goes to the listener that asked.
    void AnswerTrackingAuthorization(TrackingAuthorization answer);
    // A listener that goes away before the answer.
    void RemoveListener(ITrackingAuthorizationListener* listener);

    // "notDetermined", "restricted", "denied", "authorized".
    static std::optional<TrackingAuthorization> ParseAnswer(const std::string& text);
    static const char* AnswerName(TrackingAuthorization answer);

    const AnalyticsOutbox& Outbox() const { return m_Outbox; }

private:
    GameAnalyticsClient() = default;

    AnalyticsOutbox m_Outbox{OUTBOX_FILE};
    ITrackingAuthorizationListener* m_Listener = nullptr;
    bool m_IsInitialized = false;
};

} // namespace Engine
