#pragma once
// The current touches, as the platform reports them each frame. Position in pixels, origin at the
// bottom left of the screen. Sources (fingers, the mouse, keys, a gamepad, scripts) feed it.
#include "engine/math/Math.h"

#include <vector>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static int TouchCount() { return static_cast<int>(Touches().size()); }
    static const Touch& GetTouch(int index) { return Touches()[static_cast<size_t>(index)]; }
    // This frame's touches; replaced by the frame loop before anything reads them.
    static void SetTouches(const std::vector<Touch>& touches) { Touches() = touches; }
    static void ClearTouches() { Touches().clear(); }

private:
    static std::vector<Touch>& Touches() {
        static std::vector<Touch> touches;
        return touches;
    }
};

} // namespace Engine
