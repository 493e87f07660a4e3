/*
 * Prepares the play screen's counter and switches the whole screen's visibility through its canvas
 * group's alpha. Missing references are reported in Init and then tolerated.
 */
#include "Games/Scenes/MainGame/UIs/GamePlayUI.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Games::Scenes::MainGame::UIs {

ENGINE_REGISTER_COMPONENT(GamePlayUI) {
    fields.Add("m_CanvasGroup", &GamePlayUI::m_CanvasGroup);
    fields.Add("m_HaveBlockNumUI", &GamePlayUI::m_HaveBlockNumUI);
}

void GamePlayUI::Init() {
    const std::string& owner = GetSceneObject()->Name();
    if (!m_CanvasGroup)
        Engine::Log::Error("GamePlayUI on '{}': m_CanvasGroup is not set; the screen cannot be shown", owner);
    // The counter remembers -1 at first, so this 0 counts as a change and gets drawn.
    if (UIs::HaveBlockNumUI* counter = m_HaveBlockNumUI.Get())
        counter->UpdateText(0);
    else
        Engine::Log::Error("GamePlayUI on '{}': m_HaveBlockNumUI is not set; no carried count is shown",
                           owner);
}

void GamePlayUI::Disp(bool isDisp) {
    // Only the alpha changes; the scene object stays active, so its components are not switched
    // off by hiding.
    if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(isDisp ? 1.0f : 0.0f);
}

} // namespace Games::Scenes::MainGame::UIs
