/*
 * Feeds finger events into a contact buffer as they arrive and hands the buffered contacts over
 * when polled. Positions become pixels on arrival, using the screen size of that moment.
 */
#include "engine/input/sdl/FingerTouchSource.h"

namespace Engine {

namespace {
// Finger positions are 0 to 1 across the window, from the top left.
Vector2 ToPixels(Vector2 p, const InputScreen& screen) {
    // The y axis is flipped: on a 720 by 1280 screen (0.25, 0.25) becomes (180, 960).
    return {p.x * screen.size.x, (1.0f - p.y) * screen.size.y};
}
} // namespace

void FingerTouchSource::HandleEvent(const InputEvent& event, const InputScreen& screen) {
    switch (event.type) {
    case InputEvent::Type::FingerDown:
        m_Contacts.Press(event.finger, ToPixels(event.position, screen));
        break;
    case InputEvent::Type::FingerMove:
        m_Contacts.Move(event.finger, ToPixels(event.position, screen));
        break;
    case InputEvent::Type::FingerUp:
        m_Contacts.Release(event.finger, ToPixels(event.position, screen));
        break;
    case InputEvent::Type::FocusLost:
        m_Contacts.CancelAll();
        break;
    default:
        break;
    }
}

void FingerTouchSource::Poll(const InputScreen& /*screen*/, std::vector<TouchContact>& out) {
    m_Contacts.Poll(out);
}

} // namespace Engine
