#pragma once
// What a pointer event handler is told: which finger, where it is, and what it pressed.
// The object pointers are valid for the duration of the call only.
#include "engine/math/Math.h"

namespace Engine {
class SceneObject;
}

namespace Engine::UI {

struct PointerEventData {
    int fingerId = 0;
    Vector2 position{0.0f};       // screen pixels, origin at the bottom left
    Vector2 delta{0.0f};          // movement since the last event of this finger
    Vector2 pressPosition{0.0f};  // where the finger went down
    SceneObject* hit = nullptr;   // the topmost raycast target under the finger now
    SceneObject* press = nullptr; // the object that took the press
    bool eligibleForClick = false;
};

} // namespace Engine::UI
