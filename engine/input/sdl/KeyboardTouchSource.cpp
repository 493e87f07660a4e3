#include "engine/input/sdl/KeyboardTouchSource.h"

namespace Engine {

namespace {

// Each direction's two keys: the arrow, then the letter at WASD's place.
struct DirectionKey {
    InputEvent::Key key;
    int direction; // the source's Direction: up, down, left, right
    int slot;
    NavigationMove move;
};
using Key = InputEvent::Key;
constexpr DirectionKey DIRECTION_KEYS[] = {
    {Key::Up, 0, 0, NavigationMove::Up},       {Key::W, 0, 1, NavigationMove::Up},
    {Key::Down, 1, 0, NavigationMove::Down},   {Key::S, 1, 1, NavigationMove::Down},
    {Key::Left, 2, 0, NavigationMove::Left},   {Key::A, 2, 1, NavigationMove::Left},
    {Key::Right, 3, 0, NavigationMove::Right}, {Key::D, 3, 1, NavigationMove::Right},
};

bool IsConfirmKey(Key key) {
    return key == Key::Enter || key == Key::Space;
}

} // namespace

void KeyboardTouchSource::HandleEvent(const InputEvent& event, const InputScreen& /*screen*/) {
    if (event.type == InputEvent::Type::FocusLost) {
        for (auto& keys : m_Held)
            keys[0] = keys[1] = false;
        return;
    }
    if (event.type != InputEvent::Type::KeyDown && event.type != InputEvent::Type::KeyUp)
        return;
    const bool down = event.type == InputEvent::Type::KeyDown;
    for (const DirectionKey& key : DIRECTION_KEYS) {
        if (key.key != event.key)
            continue;
        m_Held[key.direction][key.slot] = down;
        // Key repeats step again, as a held arrow key does in a desktop interface; a key that was
        // already walking when the interface opened does not race through it.
        bool& steps = m_StepsOnRepeat[key.direction][key.slot];
        if (down && !event.repeat)
            steps = Input::IsNavigationCaptured();
        if (down && (!event.repeat || steps))
            Navigate(key.move);
    }
    if (IsConfirmKey(event.key)) {
        // Confirm is one press however long the key is held.
        if (down && !m_ConfirmHeld)
            Submit();
        m_ConfirmHeld = down;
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
