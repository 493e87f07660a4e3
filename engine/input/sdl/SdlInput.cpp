#include "engine/input/sdl/SdlInput.h"

#include "engine/input/InputSystem.h"
#include "engine/input/sdl/FingerTouchSource.h"
#include "engine/input/sdl/GamepadTouchSource.h"
#include "engine/input/sdl/KeyboardTouchSource.h"
#include "engine/input/sdl/MouseTouchSource.h"

#include <SDL.h>
#include <memory>
#include <string>

namespace Engine::SdlInput {

void AddTouchSources(InputSystem& input) {
    input.AddSource(std::make_unique<FingerTouchSource>());
    input.AddSource(std::make_unique<MouseTouchSource>());
    input.AddSource(std::make_unique<KeyboardTouchSource>());
    input.AddSource(std::make_unique<GamepadTouchSource>()).OpenDevices();
}

void HandleEvent(InputSystem& input, const SDL_Event& event) {
    const bool backKey = event.type == SDL_KEYDOWN && !event.key.repeat &&
                         (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK);
    const bool startButton =
        event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button == SDL_CONTROLLER_BUTTON_START;
    // In an interface a pad's B goes back too, as pad users expect; in play it is free.
    const bool backButton = event.type == SDL_CONTROLLERBUTTONDOWN &&
                            event.cbutton.button == SDL_CONTROLLER_BUTTON_B && Input::IsNavigationCaptured();
    if (backKey || startButton || backButton)
        input.PressBack();
    if (event.type == SDL_KEYDOWN && !event.key.repeat)
        input.PressKey(SDL_GetKeyName(event.key.keysym.sym));
    if (event.type == SDL_CONTROLLERBUTTONDOWN)
        if (const char* button = SDL_GameControllerGetStringForButton(
                static_cast<SDL_GameControllerButton>(event.cbutton.button)))
            input.PressKey(std::string("Pad ") + button);
    input.HandleEvent(event);
}

} // namespace Engine::SdlInput
