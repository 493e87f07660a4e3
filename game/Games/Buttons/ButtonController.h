#pragma once
// Turns the pointer events of a UI element into three callbacks: down when the button becomes
// held, exit when the held press leaves it, click when the held press is released on it. Only
// one button of the scene is held at a time (see ButtonManager), and several fingers on one
// button make one press.
//
// The event system tells a button about leaving only when the last finger over it goes, so the
// button keeps the fingers it counts: a counted finger that lifts away from the button without a
// click (it slid off while another finger stayed, or was cancelled) counts as its exit then.
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"

#include <vector>

namespace Games::Buttons {

class ButtonManager;

class ButtonController : public Engine::Component,
                         public Engine::UI::IPointerDownHandler,
                         public Engine::UI::IPointerUpHandler,
                         public Engine::UI::IPointerExitHandler,
                         public Engine::UI::IPointerClickHandler {
    ENGINE_COMPONENT(ButtonController)
public:
    bool EnableButton() const { return m_EnableButton; }
    void SetEnableButton(bool enableButton) { m_EnableButton = enableButton; }
    bool IsButtonEnable() const { return m_EnableButton && m_EnableInterface; }
    // Fingers currently counted as pressing this button.
    int TouchCount() const { return static_cast<int>(m_TouchFingers.size()); }

    Engine::Signal<>& OnPointerDownAction() { return m_OnPointerDownAction; }
    Engine::Signal<>& OnPointerExitAction() { return m_OnPointerExitAction; }
    Engine::Signal<>& OnPointerClickAction() { return m_OnPointerClickAction; }

    void OnPointerDown(Engine::UI::PointerEventData& eventData) override;
    void OnPointerUp(Engine::UI::PointerEventData& eventData) override;
    void OnPointerExit(Engine::UI::PointerEventData& eventData) override;
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;

protected:
    void Awake() override;
    // Counts as the exit of the held press: a disabled button hears no more of its fingers.
    void OnDisable() override;

private:
    // Takes a counted finger off; when it was the last one of the held press, runs the action and
    // frees the held slot.
    void EndPress(int fingerId, Engine::Action<>& action);
    bool IsCounted(int fingerId) const;
    ButtonController* ActiveButton() const;
    void SetActiveButton(ButtonController* button);

    bool m_EnableInterface = true;
    bool m_EnableButton = true;
    std::vector<int> m_TouchFingers;
    Engine::Action<> m_OnPointerDownAction;
    Engine::Action<> m_OnPointerExitAction;
    Engine::Action<> m_OnPointerClickAction;
    Engine::Ref<ButtonManager> m_ButtonManager;
    // Held state of a button that found no manager: it then only keeps its own presses apart.
    bool m_IsHeldAlone = false;
};

} // namespace Games::Buttons
