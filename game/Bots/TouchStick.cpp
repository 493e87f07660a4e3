#include "Bots/TouchStick.h"

#include "engine/ui/Screen.h"

namespace Bots {

namespace {
// Half a pixel: finer moves would not change the drag the game reads.
constexpr float MOVE_EPSILON = 0.5f;
} // namespace

Engine::Vector2 TouchStick::PressPoint() {
    const Engine::Vector2 size = Engine::UI::Screen::Size();
    return {size.x * 0.5f, size.y * 0.3f};
}

float TouchStick::DragRadius() {
    const Engine::Vector2 size = Engine::UI::Screen::Size();
    return std::min(size.x, size.y) * 0.25f;
}

void TouchStick::Drag(Engine::ScriptedInput& input, Engine::Vector2 drag) {
    if (!input.IsIdle())
        return;
    // A finger taken away from outside (a cleared script) has to go down again.
    if (m_IsDown && !input.IsDown(FINGER))
        m_IsDown = false;
    if (!m_IsDown) {
        m_Position = PressPoint();
        input.Down(m_Position, FINGER);
        m_IsDown = true;
        return;
    }
    const Engine::Vector2 target = PressPoint() + drag;
    if (glm::length(target - m_Position) < MOVE_EPSILON)
        return;
    m_Position = target;
    input.MoveTo(m_Position, 1, FINGER);
}

void TouchStick::Release(Engine::ScriptedInput& input) {
    if (!m_IsDown)
        return;
    m_IsDown = false;
    if (input.IsDown(FINGER) || !input.IsIdle())
        input.Up(FINGER);
}

bool TouchStick::Tap(Engine::ScriptedInput& input, Engine::Vector2 point) {
    if (m_IsDown) {
        Release(input);
        return false;
    }
    if (!input.IsIdle())
        return false;
    input.Tap(point, FINGER);
    return true;
}

} // namespace Bots
