#pragma once
// Where touches come from: a source reports, once per frame, every contact it has down and, on
// the frame after one lifts, that contact once more as released or canceled. The input system
// turns these reports into touches with phases.
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/math/Math.h"

#include <vector>

namespace Engine {

// The screen the touches are measured on.
struct InputScreen {
    Vector2 size{720.0f, 1280.0f}; // pixels
    float pixelScale = 1.0f;       // pixels per window unit (mouse coordinates are in window units)
    Vector2 Center() const { return size * 0.5f; }
};

struct TouchContact {
    int id = 0;             // unique within its source while the contact lasts
    Vector2 position{0.0f}; // pixels, origin bottom-left
    bool released = false;  // lifted since the last report
    bool canceled = false;  // taken away rather than lifted
    int source = 0;         // filled in by the input system
};

class TouchSource {
public:
    virtual ~TouchSource() = default;
    // The platform's events, in the order they arrived.
    virtual void HandleEvent(const InputEvent& /*event*/, const InputScreen& /*screen*/) {}
    // Appends this frame's contacts.
    virtual void Poll(const InputScreen& screen, std::vector<TouchContact>& out) = 0;
    // This frame's step through an interface (left alone when another source has one) and
    // confirm; a source without either leaves both as they are.
    virtual void PollNavigation(NavigationMove& /*move*/, bool& /*submit*/) {}
};

} // namespace Engine
