/*
 * Turns left-button mouse events into the contact of one finger: HandleEvent passes presses, moves
 * and releases to the contact buffer as they arrive, and Poll has the buffer fill the caller's
 * list.
 */
#include "engine/input/sdl/MouseTouchSource.h"

namespace Engine {

namespace {
constexpr std::int64_t LEFT_BUTTON = 1;

// The mouse is in window units from the top left.
Vector2 ToPixels(Vector2 p, const InputScreen& screen) {
    // Flips y so that it grows upward: with pixelScale 2 and a screen 1000 pixels high, window
    // point (10, 20) becomes (20, 960).
    return {p.x * screen.pixelScale, screen.size.y - p.y * screen.pixelScale};
}
} // namespace

void MouseTouchSource::HandleEvent(const InputEvent& event, const InputScreen& screen) {
    switch (event.type) {
    case InputEvent::Type::MouseDown:
        m_Contacts.Press(LEFT_BUTTON, ToPixels(event.position, screen));
        break;
    case InputEvent::Type::MouseUp:
        m_Contacts.Release(LEFT_BUTTON, ToPixels(event.position, screen));
        break;
    case InputEvent::Type::MouseMove:
        m_Contacts.Move(LEFT_BUTTON, ToPixels(event.position, screen));
        break;
    case InputEvent::Type::FocusLost:
        m_Contacts.CancelAll();
        break;
    default:
        break;
    }
}

void MouseTouchSource::Poll(const InputScreen& /*screen*/, std::vector<TouchContact>& out) {
    m_Contacts.Poll(out);
}

} // namespace Engine
