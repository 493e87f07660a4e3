#pragma once
// Remembers the one button of the scene that is held right now, so that a press on any other
// button is not taken while it is.
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "engine/core/Ref.h"

namespace Games::Buttons {

class ButtonController;

class ButtonManager : public Libraries::Singletons::SingletonBehaviour<ButtonManager> {
    ENGINE_COMPONENT(ButtonManager)
public:
    // None while no button is held.
    ButtonController* ActiveButton() const { return m_ActiveButton.Get(); }
    void SetActiveButton(ButtonController* button);

private:
    Engine::Ref<ButtonController> m_ActiveButton;
};

} // namespace Games::Buttons
