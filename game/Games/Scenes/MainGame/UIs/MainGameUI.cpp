/*
 * Passes setup and teardown on to the screens it refers to and hands them out through its getters.
 * It does not update them or choose which one is showing. A screen that is not set is logged once
 * in Init and silently skipped in Release, so the getters can return null.
 */
#include "Games/Scenes/MainGame/UIs/MainGameUI.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Games::Scenes::MainGame::UIs {

ENGINE_REGISTER_COMPONENT(MainGameUI) {
    fields.Add("m_ReadyUI", &MainGameUI::m_ReadyUI);
    fields.Add("m_GamePlayUI", &MainGameUI::m_GamePlayUI);
    fields.Add("m_ResultUI", &MainGameUI::m_ResultUI);
}

void MainGameUI::Init() {
    auto missing = [this](const char* field) {
        Engine::Log::Error("MainGameUI on '{}': {} is not set; that screen is left out",
                           GetSceneObject()->Name(), field);
    };
    if (UIs::ReadyUI* ready = m_ReadyUI.Get())
        ready->Init();
    else
        missing("m_ReadyUI");
    if (UIs::GamePlayUI* gamePlay = m_GamePlayUI.Get())
        gamePlay->Init();
    else
        missing("m_GamePlayUI");
    if (UIs::ResultUI* result = m_ResultUI.Get())
        result->Init();
    else
        missing("m_ResultUI");
}

void MainGameUI::Release() {
    // The play screen has no part here, as it holds nothing that Release would have to let go.
    if (UIs::ReadyUI* ready = m_ReadyUI.Get())
        ready->Release();
    if (UIs::ResultUI* result = m_ResultUI.Get())
        result->Release();
}

} // namespace Games::Scenes::MainGame::UIs
