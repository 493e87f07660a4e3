#pragma once
// Starts the social-network service from the boot scene and then lives for the whole run, since
// the service keeps calling back (app activation, covering the game).
#include "engine/core/Behaviour.h"
#include "engine/scene/TypeRegistry.h"

namespace Libraries::Analytics {

class SocialSdkInitializer : public Engine::Behaviour {
    ENGINE_COMPONENT(SocialSdkInitializer)
public:
    void Startup();
    // Completion of the service's initialisation.
    void InitCallback();
    // The service covers (false) or uncovers (true) the game: gameplay stands still meanwhile.
    static void OnGameVisibilityChanged(bool isGameShown);

    // The name under which the service holds the game's clock.
    static constexpr const char* TIME_HOLD = "social";
};

} // namespace Libraries::Analytics
