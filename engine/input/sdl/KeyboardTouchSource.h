#pragma once
// Arrow keys and WASD (by key position) as a virtual drag from the screen centre. Losing the
// window's focus lets go of every key. The same keys step through an interface, Enter and Space
// confirm.
#include "engine/input/VirtualDragSource.h"

namespace Engine {

class KeyboardTouchSource : public VirtualDragSource {
public:
    void HandleEvent(const InputEvent& event, const InputScreen& screen) override;

protected:
    Vector2 StickValue() const override;

private:
    enum Direction { Up, Down, Left, Right, DirectionCount };
    // Two keys per direction (arrow and letter), each remembered on its own.
    bool m_Held[DirectionCount][2] = {};
    // Whether the key went down while an interface captured navigation.
    bool m_StepsOnRepeat[DirectionCount][2] = {};
    bool m_ConfirmHeld = false;
};

} // namespace Engine
