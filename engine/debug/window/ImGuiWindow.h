#pragma once
// The debug overlay on a window: Dear ImGui's SDL2 and OpenGL 3 backends behind the layer, and the
// window's events handed to ImGui before the game sees them.
#include "engine/debug/ImGuiLayer.h"

#include <SDL_video.h>

union SDL_Event;

namespace Engine::Debug {

// Starts the layer on the window's GL context, which must be current. Sizes follow the window's
// width. False, with an error line, when a backend fails; the overlay then stays off.
bool StartOnWindow(ImGuiLayer& layer, SDL_Window* window, SDL_GLContext context);

// Hands a window event to ImGui. True when it is ImGui's alone and the game should not see it:
// a press or wheel over a panel, or a key while a text field is being edited.
bool ProcessWindowEvent(ImGuiLayer& layer, const SDL_Event& event);

} // namespace Engine::Debug
