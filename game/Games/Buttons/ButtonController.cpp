/*
 * Counts the fingers on the button and turns their events into one press. A down event adds the
 * finger and claims the held slot if no button has it. Up, exit, click and disabling go through
 * EndPress, which takes the finger off and, after the last one, runs the exit or click action and
 * frees the slot. The slot is kept by the ButtonManager, or by a local flag when Awake found none.
 */
#include "Games/Buttons/ButtonController.h"

#include "Games/Audios/AudioManager.h"

#include "Games/Buttons/ButtonManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>

namespace Games::Buttons {

ENGINE_REGISTER_COMPONENT(ButtonController) {
    fields.Add("m_EnableInterface", &ButtonController::m_EnableInterface);
    fields.Add("m_EnableButton", &ButtonController::m_EnableButton);
}

void ButtonController::Awake() {
    m_ButtonManager.Reset(ButtonManager::Instance());
    if (!m_ButtonManager)
        Engine::Log::Error("ButtonController on '{}': no ButtonManager in the scene; the button does not "
                           "wait for other held buttons",
                           GetSceneObject()->Name());
}

void ButtonController::OnPointerDown(Engine::UI::PointerEventData& eventData) {
    if (!IsButtonEnable() || IsCounted(eventData.fingerId))
        return;
    // Counted before the slot is checked: a finger that lands while another button is held joins
    // the list but starts no press, and EndPress takes it off without an action as long as this
    // button does not hold the slot.
    m_TouchFingers.push_back(eventData.fingerId);
    if (ActiveButton())
        return;
    SetActiveButton(this);
    if (m_TouchFingers.size() == 1)
        m_OnPointerDownAction.Invoke();
}

void ButtonController::OnPointerUp(Engine::UI::PointerEventData& eventData) {
    if (!IsButtonEnable() || !IsCounted(eventData.fingerId))
        return;
    // A lift over the button is followed by its click; anything else never will be.
    const bool clickFollows =
        eventData.eligibleForClick && Engine::UI::EventSystem::FindHandler<Engine::UI::IPointerClickHandler>(
                                          eventData.hit) == GetSceneObject();
    // When a click follows, the finger stays counted, because OnPointerClick needs it in the list
    // to play the sound and to end the press with the click action.
    if (!clickFollows)
        EndPress(eventData.fingerId, m_OnPointerExitAction);
}

void ButtonController::OnPointerExit(Engine::UI::PointerEventData& eventData) {
    if (!IsButtonEnable())
        return;
    EndPress(eventData.fingerId, m_OnPointerExitAction);
}

void ButtonController::OnPointerClick(Engine::UI::PointerEventData& eventData) {
    if (!IsButtonEnable())
        return;
    // Has to be worked out before EndPress, which removes the finger and may free the slot. With a
    // second finger still down the size is 2, so the click makes no sound and ends no press.
    const bool held = ActiveButton() == this && m_TouchFingers.size() == 1 && IsCounted(eventData.fingerId);
    if (held)
        if (Audios::AudioManager* audio = Audios::AudioManager::Instance())
            audio->PlaySE(Audios::SEParam::SEType::Button);
    EndPress(eventData.fingerId, m_OnPointerClickAction);
}

void ButtonController::OnDisable() {
    if (!IsButtonEnable() || m_TouchFingers.empty())
        return;
    // Every counted finger goes at once: none of them will be heard again.
    m_TouchFingers.erase(m_TouchFingers.begin() + 1, m_TouchFingers.end());
    EndPress(m_TouchFingers.front(), m_OnPointerExitAction);
}

void ButtonController::EndPress(int fingerId, Engine::Action<>& action) {
    auto it = std::find(m_TouchFingers.begin(), m_TouchFingers.end(), fingerId);
    if (it == m_TouchFingers.end())
        return;
    m_TouchFingers.erase(it);
    if (ActiveButton() != this || !m_TouchFingers.empty())
        return;
    // The list is already empty here, so a handler that disables this button does not end the
    // press a second time: OnDisable returns on an empty list. The slot is freed after the action,
    // so handlers still find this button active.
    action.Invoke();
    SetActiveButton(nullptr);
}

bool ButtonController::IsCounted(int fingerId) const {
    return std::find(m_TouchFingers.begin(), m_TouchFingers.end(), fingerId) != m_TouchFingers.end();
}

ButtonController* ButtonController::ActiveButton() const {
    if (ButtonManager* manager = m_ButtonManager.Get())
        return manager->ActiveButton();
    return m_IsHeldAlone ? const_cast<ButtonController*>(this) : nullptr;
}

void ButtonController::SetActiveButton(ButtonController* button) {
    if (ButtonManager* manager = m_ButtonManager.Get())
        manager->SetActiveButton(button);
    else
        m_IsHeldAlone = button == this;
}

} // namespace Games::Buttons
