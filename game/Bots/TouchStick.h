#pragma once
// One finger used as a virtual joystick through scripted touches: it goes down near the lower
// middle of the screen and is held at an offset from there (the drag), which the player's mover
// reads as a walking direction and speed. It also taps points on the screen. At most one touch
// frame is queued at a time, so each call acts on the very next frame.
#include "engine/input/ScriptedInput.h"
#include "engine/math/Math.h"

namespace Bots {

class TouchStick {
public:
    static constexpr int FINGER = 0;

    // Where the finger goes down: the lower middle of the screen.
    static Engine::Vector2 PressPoint();
    // The longest drag it makes, in pixels: a thumb's reach on a phone.
    static float DragRadius();

    // Holds the finger at the press point plus `drag` (pixels); a finger that is up goes down at
    // the press point first, so the drag starts one frame later.
    void Drag(Engine::ScriptedInput& input, Engine::Vector2 drag);
    // Lifts the finger if it is down.
    void Release(Engine::ScriptedInput& input);
    // Taps a screen point; false (nothing done yet) while the finger is still down or touches are
    // still queued.
    bool Tap(Engine::ScriptedInput& input, Engine::Vector2 point);
    bool IsDown() const { return m_IsDown; }

private:
    bool m_IsDown = false;
    Engine::Vector2 m_Position{0.0f};
};

} // namespace Bots
