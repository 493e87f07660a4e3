#pragma once
// One analytics service's sender of the game's events.
#include <cstdint>

namespace Libraries::Analytics {

class ISendableEvent {
public:
    virtual ~ISendableEvent() = default;
    // The service can take events now.
    virtual bool IsReady() const = 0;
    virtual void SendLevelClear(std::int32_t level, std::int32_t score) = 0;
};

} // namespace Libraries::Analytics
