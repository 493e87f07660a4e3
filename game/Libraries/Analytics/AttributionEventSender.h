/*
 * Declares the sender that hands level clears to the attribution client, together with the names
 * used for the event and its two values.
 */
#pragma once
// The level-clear event for the attribution service.
#include "Libraries/Analytics/ISendableEvent.h"

namespace Libraries::Analytics {

class AttributionEventSender : public ISendableEvent {
public:
    static constexpr const char* LEVEL_ACHIEVED_EVENT = "af_level_achieved";
    static constexpr const char* LEVEL_PARAM = "af_level";
    static constexpr const char* SCORE_PARAM = "af_score";

    bool IsReady() const override;
    void SendLevelClear(std::int32_t level, std::int32_t score) override;
};

} // namespace Libraries::Analytics
