/*
 * Runs the boot scene's two steps: the start state starts two services and marks an object to
 * outlive scene changes, and the end state asks SceneManager for the next scene. An unset
 * reference is logged and skipped, so one missing service does not stop the others or the
 * hand-over to SceneBase. The next scene comes from a registered field, which starts as MainGame.
 */
#include "Games/Scenes/BootScene.h"

#include "Games/Scenes/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Games::Scenes {

ENGINE_REGISTER_COMPONENT(BootScene) {
    fields.Base<SceneBase>();
    fields.Add("m_NextSceneName", &BootScene::m_NextSceneName);
    fields.Add("m_AnalyticsInitializer", &BootScene::m_AnalyticsInitializer);
    fields.Add("m_SocialSdkInitializer", &BootScene::m_SocialSdkInitializer);
    fields.Add("m_AttributionObject", &BootScene::m_AttributionObject);
}

int BootScene::SceneStartState() {
    if (m_AnalyticsInitializer)
        m_AnalyticsInitializer->Startup();
    else
        Engine::Log::Error("BootScene: m_AnalyticsInitializer is not set; the game-analytics service is not "
                           "started");
    if (m_SocialSdkInitializer)
        m_SocialSdkInitializer->Startup();
    else
        Engine::Log::Error("BootScene: m_SocialSdkInitializer is not set; the social-network service is not "
                           "started");
    if (m_AttributionObject)
        Engine::World::Current().DontDestroyOnLoad(m_AttributionObject.Get());
    else
        Engine::Log::Error("BootScene: m_AttributionObject is not set; the attribution service is not kept");
    // The base class picks the state that follows, so this runs last, after every service had its
    // turn.
    return SceneBase::SceneStartState();
}

int BootScene::SceneEndState() {
    if (SceneManager* manager = SceneManager::Instance())
        manager->Transition(m_NextSceneName);
    else
        Engine::Log::Error("BootScene: SceneManager is missing; the next scene is not loaded");
    return static_cast<int>(SceneBaseState::None);
}

} // namespace Games::Scenes
