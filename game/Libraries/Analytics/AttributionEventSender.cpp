/*
 * Passes a level clear to the attribution client as a named event with text values. Sending does
 * not test readiness itself; EventSender asks IsReady before it calls.
 */
#include "Libraries/Analytics/AttributionEventSender.h"

#include "engine/core/Log.h"
#include "engine/platform/analytics/AttributionClient.h"

#include <map>
#include <string>

namespace Libraries::Analytics {

bool AttributionEventSender::IsReady() const {
    return !Engine::AttributionClient::Instance().IsStopped();
}

void AttributionEventSender::SendLevelClear(std::int32_t level, std::int32_t score) {
    // Numbers travel as decimal text: level 3 with score 1200 becomes "3" and "1200".
    std::map<std::string, std::string> eventValues{{LEVEL_PARAM, std::to_string(level)},
                                                   {SCORE_PARAM, std::to_string(score)}};
    Engine::AttributionClient::Instance().SendEvent(LEVEL_ACHIEVED_EVENT, eventValues);
    Engine::Log::Info("AttributionClient.SendEvent({})", LEVEL_ACHIEVED_EVENT);
}

} // namespace Libraries::Analytics
