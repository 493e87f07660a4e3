/*
 * Hands the component's start to the shared attribution client, which records only one start.
 */
#include "engine/platform/analytics/AttributionStarter.h"

#include "engine/platform/analytics/AttributionClient.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(AttributionStarter) {}

void AttributionStarter::Start() {
    AttributionClient::Instance().Start();
}

} // namespace Engine
