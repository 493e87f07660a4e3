/*
 * Initialises the social-network service, or only activates the app when the service is already
 * up, and holds the game clock while the service covers the game. Startup returns without waiting
 * for InitCallback.
 */
#include "Libraries/Analytics/SocialSdkInitializer.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/analytics/SocialClient.h"

namespace Libraries::Analytics {

ENGINE_REGISTER_COMPONENT(SocialSdkInitializer) {}

void SocialSdkInitializer::Startup() {
    Engine::SocialClient& sdk = Engine::SocialClient::Instance();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
    } else {
        // Completion may arrive after this component is destroyed, so the callback holds a checked
        // reference instead of a bare pointer.
        Engine::Ref<SocialSdkInitializer> self(this);
        sdk.Init(
            [self] {
                if (self)
                    self->InitCallback();
            },
            &SocialSdkInitializer::OnGameVisibilityChanged);
    }
    Engine::World::Current().DontDestroyOnLoad(GetSceneObject());
}

void SocialSdkInitializer::InitCallback() {
    Engine::SocialClient& sdk = Engine::SocialClient::Instance();
    // Completion alone does not mean success, so the state is asked again before activating.
    if (sdk.IsInitialized())
        sdk.ActivateApp();
    else
        Engine::Log::Info("Failed to Initialize the social-network SDK");
}

void SocialSdkInitializer::OnGameVisibilityChanged(bool isGameShown) {
    // Play stands still while the service covers the game; a pause of the player's own outlasts it.
    if (isGameShown)
        Engine::Time::Release(TIME_HOLD);
    else
        Engine::Time::Hold(TIME_HOLD);
}

} // namespace Libraries::Analytics
