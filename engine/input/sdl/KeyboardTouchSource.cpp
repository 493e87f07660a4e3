/*
 * Key events set flags in m_Held, and StickValue sums the flags into a direction each time the
 * base class polls, so a key counts for as long as its flag stays set.
 */
#include "engine/input/sdl/KeyboardTouchSource.h"

#include <SDL.h>

namespace Engine {

void KeyboardTouchSource::HandleEvent(const SDL_Event& event, const InputScreen& /*screen*/) {
    if (event.type == SDL_WINDOWEVENT) {
        // Key releases may go to another window once focus is lost, which would leave a key held.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            for (auto& keys : m_Held)
                keys[0] = keys[1] = false;
        return;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    switch (event.key.keysym.scancode) {
    case SDL_SCANCODE_UP:
        m_Held[Up][0] = down;
        break;
    case SDL_SCANCODE_W:
        m_Held[Up][1] = down;
        break;
    case SDL_SCANCODE_DOWN:
        m_Held[Down][0] = down;
        break;
    case SDL_SCANCODE_S:
        m_Held[Down][1] = down;
        break;
    case SDL_SCANCODE_LEFT:
        m_Held[Left][0] = down;
        break;
    case SDL_SCANCODE_A:
        m_Held[Left][1] = down;
        break;
    case SDL_SCANCODE_RIGHT:
        m_Held[Right][0] = down;
        break;
    case SDL_SCANCODE_D:
        m_Held[Right][1] = down;
        break;
    default:
        break;
    }
}

Vector2 KeyboardTouchSource::StickValue() const {
    // Either key of a pair is enough, and letting go of one while the other is down changes
    // nothing.
    auto held = [this](Direction d) { return (m_Held[d][0] || m_Held[d][1]) ? 1.0f : 0.0f; };
    Vector2 v(held(Right) - held(Left), held(Up) - held(Down));
    float length = glm::length(v);
    // Up and Right give (0.71, 0.71), not (1, 1). Opposite keys sum to zero, which must not be
    // divided.
    return length > 0.0f ? v / length : v;
}

} // namespace Engine
