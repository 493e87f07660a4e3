#include "engine/input/sdl/KeyboardTouchSource.h"

#include <SDL.h>

namespace Engine {

namespace {

// Each direction's two keys: the arrow, then the letter at WASD's place.
struct DirectionKey {
    SDL_Scancode code;
    int direction; // the source's Direction: up, down, left, right
    int slot;
    NavigationMove move;
};
constexpr DirectionKey DIRECTION_KEYS[] = {
    {SDL_SCANCODE_UP, 0, 0, NavigationMove::Up},       {SDL_SCANCODE_W, 0, 1, NavigationMove::Up},
    {SDL_SCANCODE_DOWN, 1, 0, NavigationMove::Down},   {SDL_SCANCODE_S, 1, 1, NavigationMove::Down},
    {SDL_SCANCODE_LEFT, 2, 0, NavigationMove::Left},   {SDL_SCANCODE_A, 2, 1, NavigationMove::Left},
    {SDL_SCANCODE_RIGHT, 3, 0, NavigationMove::Right}, {SDL_SCANCODE_D, 3, 1, NavigationMove::Right},
};

bool IsConfirmKey(SDL_Scancode code) {
    return code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER || code == SDL_SCANCODE_SPACE;
}

} // namespace

void KeyboardTouchSource::HandleEvent(const SDL_Event& event, const InputScreen& /*screen*/) {
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            for (auto& keys : m_Held)
                keys[0] = keys[1] = false;
        return;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    const SDL_Scancode code = event.key.keysym.scancode;
    for (const DirectionKey& key : DIRECTION_KEYS) {
        if (key.code != code)
            continue;
        m_Held[key.direction][key.slot] = down;
        // Key repeats step again, as a held arrow key does in a desktop interface; a key that was
        // already walking when the interface opened does not race through it.
        bool& steps = m_StepsOnRepeat[key.direction][key.slot];
        if (down && !event.key.repeat)
            steps = Input::IsNavigationCaptured();
        if (down && (!event.key.repeat || steps))
            Navigate(key.move);
    }
    if (IsConfirmKey(code)) {
        // Confirm is one press however long the key is held.
        if (down && !m_ConfirmHeld)
            Submit();
        m_ConfirmHeld = down;
    }
}

Vector2 KeyboardTouchSource::StickValue() const {
    auto held = [this](Direction d) { return (m_Held[d][0] || m_Held[d][1]) ? 1.0f : 0.0f; };
    Vector2 v(held(Right) - held(Left), held(Up) - held(Down));
    float length = glm::length(v);
    return length > 0.0f ? v / length : v;
}

} // namespace Engine
