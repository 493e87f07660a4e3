/*
 * Logs a level clear as an app event on the social client, with the level as its only parameter.
 */
#include "Libraries/Analytics/SocialEventSender.h"

#include "engine/core/Log.h"
#include "engine/platform/analytics/SocialClient.h"

#include <map>
#include <string>

namespace Libraries::Analytics {

bool SocialEventSender::IsReady() const {
    return Engine::SocialClient::Instance().IsInitialized();
}

void SocialEventSender::SendLevelClear(std::int32_t level, std::int32_t /*score*/) {
    std::map<std::string, std::string> parameters{{LEVEL_PARAM, std::to_string(level)}};
    // The optional argument is left empty; the level goes in the parameters as text, for example
    // "7".
    Engine::SocialClient::Instance().LogAppEvent(LEVEL_ACHIEVED_EVENT, std::nullopt, parameters);
    Engine::Log::Info("SocialClient.LogAppEvent({})", LEVEL_ACHIEVED_EVENT);
}

} // namespace Libraries::Analytics
