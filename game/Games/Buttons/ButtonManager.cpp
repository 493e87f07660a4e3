/*
 * Keeps the held button in a reference that ButtonController sets and, after the press, resets to
 * null.
 */
#include "Games/Buttons/ButtonManager.h"

#include "Games/Buttons/ButtonController.h"

namespace Games::Buttons {

ENGINE_REGISTER_COMPONENT(ButtonManager) {
    fields.Base<SingletonBehaviour<ButtonManager>>();
}

void ButtonManager::SetActiveButton(ButtonController* button) {
    m_ActiveButton.Reset(button);
}

} // namespace Games::Buttons
