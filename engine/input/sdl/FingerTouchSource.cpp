#include "engine/input/sdl/FingerTouchSource.h"

#include <SDL.h>

namespace Engine {

namespace {
// SDL reports finger positions from 0 to 1 across the window, from the top left.
Vector2 ToPixels(float x, float y, const InputScreen& screen) {
    return {x * screen.size.x, (1.0f - y) * screen.size.y};
}

std::int64_t KeyOf(const SDL_TouchFingerEvent& f) {
    // Devices are few and finger ids small: fold both into one key.
    return static_cast<std::int64_t>(f.touchId) * 1000003 + static_cast<std::int64_t>(f.fingerId);
}
} // namespace

void FingerTouchSource::HandleEvent(const SDL_Event& event, const InputScreen& screen) {
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const SDL_TouchFingerEvent& f = event.tfinger;
        if (f.touchId == SDL_MOUSE_TOUCHID)
            return;
        Vector2 p = ToPixels(f.x, f.y, screen);
        if (event.type == SDL_FINGERDOWN)
            m_Contacts.Press(KeyOf(f), p);
        else if (event.type == SDL_FINGERMOTION)
            m_Contacts.Move(KeyOf(f), p);
        else
            m_Contacts.Release(KeyOf(f), p);
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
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
