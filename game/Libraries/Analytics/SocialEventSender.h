#pragma once
// The level-clear event for the social-network app-events service (the score is not sent).
#include "Libraries/Analytics/ISendableEvent.h"

namespace Libraries::Analytics {

class SocialEventSender : public ISendableEvent {
public:
    static constexpr const char* LEVEL_ACHIEVED_EVENT = "fb_mobile_level_achieved";
    static constexpr const char* LEVEL_PARAM = "fb_level";

    bool IsReady() const override;
    void SendLevelClear(std::int32_t level, std::int32_t score) override;
};

} // namespace Libraries::Analytics
