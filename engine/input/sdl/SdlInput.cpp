/*
 * Registers the touch sources with the input system and feeds it SDL's events. HandleEvent first
 * reads the raw event for back presses and for the names of keys and pad buttons, then has
 * ToInputEvent reduce it to an engine event, using small lookup tables for keys, pad buttons and
 * axes. An event that comes out as Type::None goes no further; any other is handed to the input
 * system.
 */
#include "engine/input/sdl/SdlInput.h"

#include "engine/input/InputSystem.h"
#include "engine/input/sdl/FingerTouchSource.h"
#include "engine/input/sdl/GamepadTouchSource.h"
#include "engine/input/sdl/KeyboardTouchSource.h"
#include "engine/input/sdl/MouseTouchSource.h"

#include <SDL.h>
#include <cstddef>
#include <memory>
#include <string>

namespace Engine::SdlInput {

void AddTouchSources(InputSystem& input) {
    input.AddSource(std::make_unique<FingerTouchSource>());
    input.AddSource(std::make_unique<MouseTouchSource>());
    input.AddSource(std::make_unique<KeyboardTouchSource>());
    // OpenDevices is called on what AddSource returns, since the unique_ptr itself has been given
    // away by then.
    input.AddSource(std::make_unique<GamepadTouchSource>()).OpenDevices();
}

void HandleEvent(InputSystem& input, const SDL_Event& event) {
    // Repeats are left out, so holding Escape goes back once.
    const bool backKey = event.type == SDL_KEYDOWN && !event.key.repeat &&
                         (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK);
    const bool startButton =
        event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button == SDL_CONTROLLER_BUTTON_START;
    // In an interface a pad's B goes back too, as pad users expect; in play it is free.
    const bool backButton = event.type == SDL_CONTROLLERBUTTONDOWN &&
                            event.cbutton.button == SDL_CONTROLLER_BUTTON_B && Input::IsNavigationCaptured();
    if (backKey || startButton || backButton)
        input.PressBack();
    // Names follow the keyboard layout (keysym.sym), while KEYS below goes by key position: on a
    // French layout the key at W's place is named Z here but still walks up.
    if (event.type == SDL_KEYDOWN && !event.key.repeat)
        input.PressKey(SDL_GetKeyName(event.key.keysym.sym));
    // The prefix keeps a pad's buttons apart from keyboard keys of the same name. SDL returns null
    // for a button it has no name for, and such a press is not reported.
    if (event.type == SDL_CONTROLLERBUTTONDOWN)
        if (const char* button = SDL_GameControllerGetStringForButton(
                static_cast<SDL_GameControllerButton>(event.cbutton.button)))
            input.PressKey(std::string("Pad ") + button);
    const InputEvent translated = ToInputEvent(event);
    if (translated.type != InputEvent::Type::None)
        input.HandleEvent(translated);
}

namespace {

// The SDL values the sources know, and what they are called in an input event.
template <typename From, typename To> struct Name {
    From from;
    To to;
};
using Key = InputEvent::Key;
// Scancodes stand for positions on the keyboard, so the four letters keep their shape on every
// layout. Return and the keypad's Enter both become Key::Enter.
constexpr Name<SDL_Scancode, Key> KEYS[] = {
    {SDL_SCANCODE_UP, Key::Up},        {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_LEFT, Key::Left},    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_W, Key::W},          {SDL_SCANCODE_A, Key::A},
    {SDL_SCANCODE_S, Key::S},          {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_KP_ENTER, Key::Enter},
    {SDL_SCANCODE_SPACE, Key::Space},
};
using PadButton = InputEvent::PadButton;
constexpr Name<int, PadButton> PAD_BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
};
using PadAxis = InputEvent::PadAxis;
constexpr Name<int, PadAxis> PAD_AXES[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, PadAxis::LeftX},
    {SDL_CONTROLLER_AXIS_LEFTY, PadAxis::LeftY},
};

// What an SDL value is called in an input event: Other for one the sources do not use.
template <typename From, typename To, std::size_t N>
To Translate(const Name<From, To> (&names)[N], From value) {
    for (const auto& name : names)
        if (name.from == value)
            return name.to;
    // Every enum translated to needs an Other member, or this does not compile.
    return To::Other;
}

Vector2 WindowPoint(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

} // namespace

InputEvent ToInputEvent(const SDL_Event& event) {
    using Type = InputEvent::Type;
    // The branches that ignore an event just break, so they rely on a new InputEvent having
    // Type::None.
    InputEvent out;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            out.type = Type::FocusLost;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const SDL_TouchFingerEvent& f = event.tfinger;
        if (f.touchId == SDL_MOUSE_TOUCHID)
            break;
        out.type = event.type == SDL_FINGERDOWN     ? Type::FingerDown
                   : event.type == SDL_FINGERMOTION ? Type::FingerMove
                                                    : Type::FingerUp;
        // SDL gives a finger's position as fractions of the window, from 0 to 1, while the mouse's
        // below is in window units. Each is passed on unscaled, so its source must do its own
        // conversion.
        out.position = {f.x, f.y};
        // Devices are few and finger ids small: fold both into one key.
        out.finger = static_cast<std::int64_t>(f.touchId) * 1000003 + static_cast<std::int64_t>(f.fingerId);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            out.type = event.type == SDL_MOUSEBUTTONDOWN ? Type::MouseDown : Type::MouseUp;
            out.position = WindowPoint(event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            out.type = Type::MouseMove;
            out.position = WindowPoint(event.motion.x, event.motion.y);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = event.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp;
        // A key outside the table still goes out, as Key::Other; the keyboard source finds no
        // direction or confirm key in it and does nothing.
        out.key = Translate(KEYS, event.key.keysym.scancode);
        out.repeat = event.key.repeat != 0;
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        out.type = event.type == SDL_CONTROLLERDEVICEADDED ? Type::PadAdded : Type::PadRemoved;
        // SDL puts a device index here when a pad is added but an instance id when one is removed,
        // so pad must be read together with the type.
        out.pad = event.cdevice.which;
        break;
    case SDL_CONTROLLERAXISMOTION:
        out.type = Type::PadAxis;
        out.padAxis = Translate(PAD_AXES, static_cast<int>(event.caxis.axis));
        // SDL's axis values run from -32768 to 32767. Dividing by 32767 makes 16384 about 0.5, but
        // -32768 lands just below -1, hence the clamp.
        out.axisValue = Math::Clamp(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f, 1.0f);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        out.type = event.type == SDL_CONTROLLERBUTTONDOWN ? Type::PadButtonDown : Type::PadButtonUp;
        out.padButton = Translate(PAD_BUTTONS, static_cast<int>(event.cbutton.button));
        break;
    default:
        break;
    }
    return out;
}

} // namespace Engine::SdlInput
