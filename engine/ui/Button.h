#pragma once
// A push button: a click (a press lifted over it without having left it) runs OnClick while it is
// interactable. Press() does the same from code (the debug overlay, tests).
#include "engine/core/Action.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {

class Button : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Button)
public:
    // Runs OnClick when the button is interactable; false when it is not.
    bool Press();
    Engine::Signal<>& OnClick() { return m_OnClick; }

    void OnPointerClick(PointerEventData& eventData) override;

private:
    Engine::Action<> m_OnClick;
};

} // namespace Engine::UI
