#pragma once
// The platform's input through SDL: touch sources for fingers, the mouse, the arrow keys/WASD and
// gamepads, and the window's events handed to the input system.
union SDL_Event;

namespace Engine {

class InputSystem;

namespace SdlInput {

// Adds the fingers', mouse's, keyboard's and gamepads' sources (windowed runs).
void AddTouchSources(InputSystem& input);
// Escape, the system's back key or a pad's Start (and its B while an interface captures
// navigation) counts as the back key in the next frame, every key or pad button that goes down is
// named in the next frame's Input::PressedKeys; then every source sees the event.
void HandleEvent(InputSystem& input, const SDL_Event& event);

} // namespace SdlInput
} // namespace Engine
