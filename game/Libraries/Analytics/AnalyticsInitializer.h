#pragma once
// Starts the game-analytics service from the boot scene. On the iPhone the user is asked for
// tracking authorization first; whatever the answer, the service is then initialised.
#include "engine/core/Behaviour.h"
#include "engine/platform/analytics/ITrackingAuthorizationListener.h"
#include "engine/scene/TypeRegistry.h"

namespace Libraries::Analytics {

class AnalyticsInitializer : public Engine::Behaviour, public Engine::ITrackingAuthorizationListener {
    ENGINE_COMPONENT(AnalyticsInitializer)
public:
    void Startup();

    void TrackingNotDetermined() override;
    void TrackingRestricted() override;
    void TrackingDenied() override;
    void TrackingAuthorized() override;

protected:
    void OnDestroy() override;
};

} // namespace Libraries::Analytics
