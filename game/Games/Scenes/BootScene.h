#pragma once
// The boot scene's controller: once the app is initialised it starts the analytics services and
// moves on to the next scene, all in one frame.
#include "Games/Scenes/SceneBase.h"
#include "Libraries/Analytics/AnalyticsInitializer.h"
#include "Libraries/Analytics/SocialSdkInitializer.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Games::Scenes {

class BootScene : public SceneBase {
    ENGINE_COMPONENT(BootScene)
public:
    Games::Scenes::SceneName SceneName() const override { return Games::Scenes::SceneName::Boot; }

protected:
    int SceneStartState() override;
    int SceneEndState() override;

private:
    Games::Scenes::SceneName m_NextSceneName = Games::Scenes::SceneName::MainGame;
    Engine::Ref<Libraries::Analytics::AnalyticsInitializer> m_AnalyticsInitializer;
    Engine::Ref<Libraries::Analytics::SocialSdkInitializer> m_SocialSdkInitializer;
    // Hosts the attribution service's own start-up component; kept for the whole run.
    Engine::Ref<Engine::SceneObject> m_AttributionObject;
};

} // namespace Games::Scenes
