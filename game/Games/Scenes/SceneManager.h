#pragma once
// Remembers the running scene controller and switches or reloads scenes. A switch takes effect at
// the end of the current frame.
#include "Games/Scenes/SceneBase.h"
#include "Games/Scenes/SceneName.h"
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "engine/core/Ref.h"

namespace Games::Scenes {

class SceneManager : public Libraries::Singletons::SingletonBehaviour<SceneManager> {
    ENGINE_COMPONENT(SceneManager)
public:
    SceneBase* CurrScene() const { return m_CurrScene.Get(); }
    void SetCurrScene(SceneBase* currScene) { m_CurrScene.Reset(currScene); }

    // Disposes the running controller and asks for the scene to replace every loaded scene.
    void Transition(Games::Scenes::SceneName sceneName);
    // Leaves the running scene and loads it again from scratch.
    void Reload();

private:
    Engine::Ref<SceneBase> m_CurrScene;
};

} // namespace Games::Scenes
