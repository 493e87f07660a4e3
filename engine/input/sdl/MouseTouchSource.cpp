/*
 * Mouse events are turned into presses, moves and releases of a single contact in m_Contacts, and
 * Poll hands over what the buffer has gathered since.
 */
#include "engine/input/sdl/MouseTouchSource.h"

#include <SDL.h>

namespace Engine {

namespace {
// The key under which the buffer knows the contact; press, move and release must all use the same
// one.
constexpr std::int64_t LEFT_BUTTON = 1;

// SDL reports the mouse in window units from the top left.
Vector2 ToPixels(int x, int y, const InputScreen& screen) {
    // At a scale of 2 and a height of 1600 pixels, a mouse y of 100 becomes 1600 - 200 = 1400,
    // measured from the bottom.
    return {static_cast<float>(x) * screen.pixelScale,
            screen.size.y - static_cast<float>(y) * screen.pixelScale};
}
} // namespace

void MouseTouchSource::HandleEvent(const SDL_Event& event, const InputScreen& screen) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            m_Contacts.Press(LEFT_BUTTON, ToPixels(event.button.x, event.button.y, screen));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            m_Contacts.Release(LEFT_BUTTON, ToPixels(event.button.x, event.button.y, screen));
        break;
    case SDL_MOUSEMOTION:
        // Passed on whether or not the button is down, as no button state is kept here.
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            m_Contacts.Move(LEFT_BUTTON, ToPixels(event.motion.x, event.motion.y, screen));
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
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
