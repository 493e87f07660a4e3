/*
 * Runs a scene controller as a state machine over SceneBaseState. Start builds the table and
 * chooses the first state, Update drives it, and each state function returns the state to go to
 * next. The scene phases here pass straight on, so a derived scene stays in a phase by overriding
 * it and returning that same phase. Both ways into SceneStart record the controller with the scene
 * manager first.
 */
#include "Games/Scenes/SceneBase.h"

#include "Games/Apps/AppInitializer.h"
#include "Games/Scenes/SceneManager.h"
#include "engine/core/Log.h"

namespace Games::Scenes {

void SceneBase::Start() {
    // None has no function in this table; the default SceneEnd returns it when nothing is left to
    // do.
    Libraries::States::StateManager<int>::StateMap states{
        {static_cast<int>(SceneBaseState::AppInit), [this] { return AppInitState(); }},
        {static_cast<int>(SceneBaseState::SceneStart), [this] { return SceneStartState(); }},
        {static_cast<int>(SceneBaseState::SceneUpdate), [this] { return SceneUpdateState(); }},
        {static_cast<int>(SceneBaseState::SceneEnd), [this] { return SceneEndState(); }},
    };
    m_BaseStateManager = Libraries::States::StateManager<int>(std::move(states));
    m_BaseStateManager.SetImmediateExecution(true);
    if (!Apps::AppInitializer::Instance().IsInitialized()) {
        TransSceneBaseState(SceneBaseState::AppInit);
    } else {
        SetAsCurrScene();
        TransSceneBaseState(SceneBaseState::SceneStart);
    }
}

void SceneBase::Update() {
    m_BaseStateManager.Update();
}

int SceneBase::AppInitState() {
    Apps::AppInitializer& initializer = Apps::AppInitializer::Instance();
    // Init runs only on entering the state, not on each waiting pass. Checking for completion
    // right after it lets an initialisation that finishes inside Init move on without an extra
    // Update.
    if (m_BaseStateManager.IsChangedState())
        initializer.Init();
    if (initializer.IsInitialized()) {
        SetAsCurrScene();
        return static_cast<int>(SceneBaseState::SceneStart);
    }
    initializer.Update();
    return static_cast<int>(SceneBaseState::AppInit);
}

int SceneBase::SceneStartState() {
    return static_cast<int>(SceneBaseState::SceneUpdate);
}

int SceneBase::SceneUpdateState() {
    return static_cast<int>(SceneBaseState::SceneEnd);
}

int SceneBase::SceneEndState() {
    return static_cast<int>(SceneBaseState::None);
}

void SceneBase::TransSceneBaseState(SceneBaseState toState) {
    m_BaseStateManager.TransState(static_cast<int>(toState));
}

void SceneBase::SetAsCurrScene() {
    if (SceneManager* manager = SceneManager::Instance())
        manager->SetCurrScene(this);
    else
        Engine::Log::Error("SceneManager is missing: scene '{}' cannot be switched or reloaded",
                           GetSceneObject()->Name());
}

} // namespace Games::Scenes
