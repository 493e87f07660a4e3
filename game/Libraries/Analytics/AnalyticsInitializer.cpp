/*
 * Initialises the analytics client, directly or after a tracking request. On an iPhone Startup
 * registers this component as the listener and returns, and whichever of the four answers arrives
 * then calls Initialize; elsewhere Startup calls it at once.
 */
#include "Libraries/Analytics/AnalyticsInitializer.h"

#include "engine/platform/analytics/DevicePlatform.h"
#include "engine/platform/analytics/GameAnalyticsClient.h"

namespace Libraries::Analytics {

ENGINE_REGISTER_COMPONENT(AnalyticsInitializer) {}

void AnalyticsInitializer::Startup() {
    if (Engine::DevicePlatform::IsIPhone())
        Engine::GameAnalyticsClient::Instance().RequestTrackingAuthorization(this);
    else
        Engine::GameAnalyticsClient::Instance().Initialize();
}

void AnalyticsInitializer::TrackingNotDetermined() {
    Engine::GameAnalyticsClient::Instance().Initialize();
}

void AnalyticsInitializer::TrackingRestricted() {
    Engine::GameAnalyticsClient::Instance().Initialize();
}

void AnalyticsInitializer::TrackingDenied() {
    Engine::GameAnalyticsClient::Instance().Initialize();
}

void AnalyticsInitializer::TrackingAuthorized() {
    Engine::GameAnalyticsClient::Instance().Initialize();
}

// The client was given a plain pointer to this component, so it is withdrawn before the component
// goes away.
void AnalyticsInitializer::OnDestroy() {
    Engine::GameAnalyticsClient::Instance().RemoveListener(this);
}

} // namespace Libraries::Analytics
