/*
 * Runs the main game scene as a set of state handlers, each of which returns the next scene state
 * as an int. The start handler initialises the play flow, the update handler ticks it once per
 * call, and the end handler asks the scene manager for a reload. Dispose releases the flow's
 * screens and clears the running effects.
 */
#include "Games/Scenes/MainGame/MainGameScene.h"

#include "Games/Effects/EffectManager.h"
#include "Games/Scenes/MainGame/MainGameStateManager.h"
#include "Games/Scenes/SceneManager.h"
#include "engine/core/Log.h"

namespace Games::Scenes::MainGame {

ENGINE_REGISTER_COMPONENT(MainGameScene) {
    fields.Base<SceneBase>();
    fields.Add("m_StateManager", &MainGameScene::m_StateManager);
}

int MainGameScene::SceneStartState() {
    if (MainGameStateManager* flow = m_StateManager.Get())
        flow->Init();
    else
        Engine::Log::Error("MainGameScene: m_StateManager is not set; the stage does not start");
    return static_cast<int>(SceneBaseState::SceneUpdate);
}

int MainGameScene::SceneUpdateState() {
    MainGameStateManager* flow = m_StateManager.Get();
    // A scene without a flow has already logged its error at start; it then stays in the update
    // state and does nothing.
    if (!flow)
        return static_cast<int>(SceneBaseState::SceneUpdate);
    flow->ManagedUpdate();
    return static_cast<int>(flow->IsEnd() ? SceneBaseState::SceneEnd : SceneBaseState::SceneUpdate);
}

int MainGameScene::SceneEndState() {
    if (SceneManager* scenes = SceneManager::Instance())
        scenes->Reload();
    return static_cast<int>(SceneBaseState::None);
}

void MainGameScene::Dispose() {
    if (MainGameStateManager* flow = m_StateManager.Get())
        flow->Release();
    if (Effects::EffectManager* effects = Effects::EffectManager::Instance())
        effects->Clear();
}

} // namespace Games::Scenes::MainGame
