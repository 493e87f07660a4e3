#pragma once
// Fans the game's events out to one sender per analytics service, and only when every service
// can take them: either all services hear of a level clear or none does.
#include "Libraries/Analytics/ISendableEvent.h"
#include "Libraries/Singletons/Singleton.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Libraries::Analytics {

class EventSender : public Singletons::Singleton<EventSender> {
    friend class Singletons::Singleton<EventSender>;

public:
    // Asks the senders in order and stops at the first that is not ready.
    bool IsReady() const;
    // False, with an error line and nothing sent, when a service is not ready.
    bool SendLevelClear(std::int32_t level, std::int32_t score);

private:
    EventSender();

    // The social-network sender, then the attribution sender.
    std::vector<std::unique_ptr<ISendableEvent>> m_EventSenders;
};

} // namespace Libraries::Analytics
