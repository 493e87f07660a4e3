#pragma once
// The platform's input through SDL: touch sources for fingers, the mouse, the arrow keys/WASD and
// gamepads, and the window's events translated and handed to the input system.
#include "engine/input/InputEvent.h"

union SDL_Event;

namespace Engine {

class InputSystem;

namespace SdlInput {

// Adds the fingers', mouse's, keyboard's and gamepads' sources (windowed runs).
void AddTouchSources(InputSystem& input);
// Escape, the system's back key or a pad's Start (and its B while an interface captures
// navigation) counts as the back key in the next frame, every key or pad button that goes down is
// named in the next frame's Input::PressedKeys; then every source sees the event, translated.
void HandleEvent(InputSystem& input, const SDL_Event& event);
// The event as the sources see it; of no use to them (Type::None), SDL's touches made up from the
// mouse and its mouse events made up from touches among them, so each is seen once.
InputEvent ToInputEvent(const SDL_Event& event);

} // namespace SdlInput
} // namespace Engine
