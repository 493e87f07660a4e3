/*
 * Clicks and calls from code share Press, so one interactable check guards both routes to the
 * action.
 */
#include "engine/ui/Button.h"

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(Button) {
    fields.Base<Selectable>();
}

bool Button::Press() {
    if (!IsInteractable())
        return false;
    m_OnClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

} // namespace Engine::UI
