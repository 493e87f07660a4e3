#pragma once
// Client of the social-network app-events service. Initialisation completes on the next frame
// (at once when no world runs) and reports through the completion callback; while its own screens
// cover the game it tells the visibility callback. Events go out only once initialised.
#include "engine/platform/analytics/AnalyticsOutbox.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class SocialClient {
public:
    static constexpr const char* OUTBOX_FILE = "social.jsonl";
    using InitDelegate = std::function<void()>;
    // Called with true when the game is shown again, false when the service covers it.
    using GameVisibilityDelegate = std::function<void(bool isGameShown)>;

    static SocialClient& Instance();
    // A fresh client on next use, reading the settings again (a new run; tests).
    static void ResetInstance();

    bool IsInitialized() const { return m_IsInitialized; }
    bool IsInitializing() const { return m_IsInitializing; }
    void Init(InitDelegate onInitComplete, GameVisibilityDelegate onGameVisibility);
    void ActivateApp();
    void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                     const std::map<std::string, std::string>& parameters);

    // The service's own screens cover (false) or uncover (true) the game.
    void NotifyGameVisibility(bool isGameShown);

    const AnalyticsOutbox& Outbox() const { return m_Outbox; }

private:
    SocialClient() = default;
    void CompleteInit();

    AnalyticsOutbox m_Outbox{OUTBOX_FILE};
    // Lets a completion still queued after a reset find that its client is gone.
    std::shared_ptr<SocialClient*> m_Alive = std::make_shared<SocialClient*>(this);
    InitDelegate m_OnInitComplete;
    GameVisibilityDelegate m_OnGameVisibility;
    bool m_IsInitialized = false;
    bool m_IsInitializing = false;
};

} // namespace Engine
