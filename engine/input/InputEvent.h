#pragma once
// A platform event as the touch sources see it: the platform's input backend translates the
// window's events into these, in the order they arrive.
#include "engine/math/Math.h"

#include <cstdint>

namespace Engine {

struct InputEvent {
    enum class Type {
        None, // nothing a source uses
        FocusLost,
        FingerDown,
        FingerMove,
        FingerUp,
        MouseDown, // the left button
        MouseUp,
        MouseMove,
        KeyDown,
        KeyUp,
        PadAdded,
        PadRemoved,
        PadAxis,
        PadButtonDown,
        PadButtonUp,
    };
    // Keys by their place on the keyboard, whatever the layout prints on them.
    enum class Key { Other, Up, Down, Left, Right, W, A, S, D, Enter, Space };
    enum class PadButton { Other, DpadUp, DpadDown, DpadLeft, DpadRight, A };
    enum class PadAxis { Other, LeftX, LeftY };

    Type type = Type::None;
    // A finger: 0..1 across the window; the mouse: window units. Both from the top left.
    Vector2 position{0.0f};
    std::int64_t finger = 0; // unique across touch devices while the finger is down
    Key key = Key::Other;
    bool repeat = false; // a held key repeating
    int pad = 0;         // the pad's device (PadAdded) or instance (PadRemoved)
    PadButton padButton = PadButton::Other;
    PadAxis padAxis = PadAxis::Other;
    float axisValue = 0.0f; // -1..1, y down
};

} // namespace Engine
