#pragma once
// Client of the attribution service: started once by its own component, then takes events with a
// map of texts. A stopped client (settings) takes nothing.
#include "engine/platform/analytics/AnalyticsOutbox.h"

#include <map>
#include <memory>
#include <string>

namespace Engine {

class AttributionClient {
public:
    static constexpr const char* OUTBOX_FILE = "attribution.jsonl";

    static AttributionClient& Instance();
    // A fresh client on next use, reading the settings again (a new run; tests).
    static void ResetInstance();

    void Start();
    bool IsStarted() const { return m_IsStarted; }
    bool IsStopped() const { return m_IsStopped; }
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues);

    const AnalyticsOutbox& Outbox() const { return m_Outbox; }

private:
    AttributionClient();

    AnalyticsOutbox m_Outbox{OUTBOX_FILE};
    bool m_IsStopped = false;
    bool m_IsStarted = false;
};

} // namespace Engine
