/*
 * Waits for one tap and then fades a canvas group out, using a state manager whose only working
 * state is the fade. Init must come first because it builds that manager; StartUI then arms the
 * button, the click starts the fade, and ManagedUpdate carries it forward. Touch blocking is on
 * only between StartUI and the tap.
 */
#include "Games/Scenes/MainGame/UIs/ReadyUI.h"

#include "Games/Buttons/ButtonController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"

namespace Games::Scenes::MainGame::UIs {

ENGINE_REGISTER_COMPONENT(ReadyUI) {
    fields.Add("m_ReadyUIParam", &ReadyUI::m_ReadyUIParam);
    fields.Add("m_CanvasGroup", &ReadyUI::m_CanvasGroup);
    fields.Add("m_StartButton", &ReadyUI::m_StartButton);
}

void ReadyUI::Init() {
    const std::string& owner = GetSceneObject()->Name();
    // FadeDuration falls back to the default here, so the message names the time that is really
    // used.
    if (!m_ReadyUIParam)
        Engine::Log::Error("ReadyUI on '{}': m_ReadyUIParam is not set; the fade takes {} s", owner,
                           FadeDuration());
    if (!m_CanvasGroup)
        Engine::Log::Error("ReadyUI on '{}': m_CanvasGroup is not set; the screen does not fade", owner);
    if (!m_StartButton)
        Engine::Log::Error("ReadyUI on '{}': m_StartButton is not set; the screen cannot be tapped away",
                           owner);

    Libraries::States::StateManager<int>::StateMap states;
    // None has no entry in the map; it is the idle state before the tap and after the fade.
    states.emplace(static_cast<int>(State::FadeIn), [this] { return FadeInState(); });
    // The state function captures this, so it works on this component's own timer and canvas
    // group.
    m_StateManager = Libraries::States::StateManager<int>(std::move(states));
    m_StateManager.SetImmediateExecution(true);
    if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetBlocksRaycasts(false);
}

void ReadyUI::StartUI() {
    // Clears the result of an earlier run, so IsEnd cannot report a finished fade before the new
    // tap.
    m_IsEnd = false;
    if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetBlocksRaycasts(true);
    if (Buttons::ButtonController* button = m_StartButton.Get()) {
        // Armed once however often the screen is started: one tap, one fade.
        m_StartClickConnection = button->OnPointerClickAction().Connect(this, &ReadyUI::OnClickedStartButton);
    }
    m_StateManager.TransState(static_cast<int>(State::None));
}

void ReadyUI::OnClickedStartButton() {
    // Touches pass through from the moment of the tap, not only once the screen has faded away.
    if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetBlocksRaycasts(false);
    // Dropping the connection first means that a second tap during the fade cannot restart it.
    m_StartClickConnection.Disconnect();
    m_StateManager.TransState(static_cast<int>(State::FadeIn));
}

void ReadyUI::ManagedUpdate() {
    m_StateManager.Update();
}

void ReadyUI::Release() {
    m_StartClickConnection.Disconnect();
}

int ReadyUI::FadeInState() {
    // The first step of the state counts as time 0, so the fade starts at full alpha and no time
    // from before the tap is included.
    if (m_StateManager.IsChangedState())
        m_ElapsedTime = 0.0f;
    else
        m_ElapsedTime += Engine::Time::DeltaTime();
    const float duration = FadeDuration();
    // With a duration of 1 s, 0.25 s gives an alpha of 0.75. A duration of 0 or less finishes at
    // once instead of dividing by zero.
    const float ratio = duration > 0.0f ? Engine::Math::Clamp01(m_ElapsedTime / duration) : 1.0f;
    if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(1.0f - ratio);
    // The alpha has already been set to 0 in this step, so the owner sees the end only when the
    // screen is invisible.
    if (ratio >= 1.0f) {
        m_IsEnd = true;
        return static_cast<int>(State::None);
    }
    return static_cast<int>(State::FadeIn);
}

float ReadyUI::FadeDuration() const {
    return m_ReadyUIParam ? m_ReadyUIParam->FadeDuration() : ReadyUIParam::DEFAULT_FADE_DURATION;
}

} // namespace Games::Scenes::MainGame::UIs
