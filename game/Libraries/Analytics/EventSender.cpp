/*
 * Sends a level clear through each service's sender once all of them report ready. The constructor
 * fixes the list, and both methods walk it in that order.
 */
#include "Libraries/Analytics/EventSender.h"

#include "Libraries/Analytics/AttributionEventSender.h"
#include "Libraries/Analytics/SocialEventSender.h"
#include "engine/core/Log.h"

namespace Libraries::Analytics {

EventSender::EventSender() {
    m_EventSenders.push_back(std::make_unique<SocialEventSender>());
    m_EventSenders.push_back(std::make_unique<AttributionEventSender>());
}

bool EventSender::IsReady() const {
    for (const auto& sender : m_EventSenders)
        if (!sender->IsReady())
            return false;
    return true;
}

bool EventSender::SendLevelClear(std::int32_t level, std::int32_t score) {
    // Readiness of the whole list is settled before the first send, so a later sender that is not
    // ready cannot leave an earlier one already notified.
    if (!IsReady()) {
        Engine::Log::Error("Faild to SendLevelClear(), Not ready to send an event.");
        return false;
    }
    for (const auto& sender : m_EventSenders)
        sender->SendLevelClear(level, score);
    return true;
}

} // namespace Libraries::Analytics
