#pragma once
// The main game scene's controller: hands the scene's work to the play flow.
#include "Games/Scenes/SceneBase.h"
#include "engine/core/Ref.h"

namespace Games::Scenes::MainGame {

class MainGameStateManager;

class MainGameScene : public SceneBase {
    ENGINE_COMPONENT(MainGameScene)
public:
    Games::Scenes::SceneName SceneName() const override { return Games::Scenes::SceneName::MainGame; }
    void Dispose() override;
    MainGameStateManager* StateManager() const { return m_StateManager.Get(); }

protected:
    int SceneStartState() override;
    int SceneUpdateState() override;
    int SceneEndState() override;

private:
    Engine::Ref<MainGameStateManager> m_StateManager;
};

} // namespace Games::Scenes::MainGame
