/*
 * Keeps the latest stick and d-pad state from SDL's gamepad events and gives it to the base class
 * as one direction. All pads write to the same state, so the last event wins whichever pad sent
 * it. Each axis or button event ends in FollowStick, which turns a new lean into a navigation
 * step, while the drag reads StickValue when polled. OpenDevices also routes Input's rumble here
 * until the destructor clears it.
 */
#include "engine/input/sdl/GamepadTouchSource.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <SDL.h>

namespace Engine {

GamepadTouchSource::~GamepadTouchSource() {
    // The handler captures this object, so it must not outlive it. The controllers are then closed
    // while the subsystem is still running.
    if (m_SubsystemStarted)
        Input::SetRumbleHandler({});
    for (SDL_GameController* c : m_Controllers)
        SDL_GameControllerClose(c);
    if (m_SubsystemStarted)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamepadTouchSource::OpenDevices() {
    // A repeated call starts nothing, so the single quit in the destructor matches a single start.
    if (m_SubsystemStarted)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("input: gamepads are not available: {}", SDL_GetError());
        return false;
    }
    m_SubsystemStarted = true;
    Input::SetRumbleHandler([this](float strength, int milliseconds) { Rumble(strength, milliseconds); });
    return true;
}

void GamepadTouchSource::Rumble(float strength, int milliseconds) {
    // A negative time would turn into a huge unsigned duration in the cast below.
    if (milliseconds <= 0)
        return;
    // Strength is clamped first so the cast stays in range; 0.5 gives 32767, sent to both motors.
    const auto level = static_cast<Uint16>(Math::Clamp01(strength) * 65535.0f);
    for (SDL_GameController* c : m_Controllers)
        SDL_GameControllerRumble(c, level, level, static_cast<Uint32>(milliseconds));
}

void GamepadTouchSource::Close(int instanceId) {
    SDL_GameController* c = SDL_GameControllerFromInstanceID(instanceId);
    // Taken off the list before closing, so Rumble never meets a closed pointer. If the lookup
    // gives null, nothing matches, as only opened controllers are listed.
    std::erase(m_Controllers, c);
    if (c)
        SDL_GameControllerClose(c);
    // A pad that is gone can send no release, so its last lean would otherwise keep dragging.
    m_Stick = Vector2(0.0f);
    for (bool& b : m_Pad)
        b = false;
}

void GamepadTouchSource::HandleEvent(const InputEvent& event, const InputScreen& /*screen*/) {
    using Type = InputEvent::Type;
    using Button = InputEvent::PadButton;
    switch (event.type) {
    case Type::PadAdded:
        if (SDL_GameController* c = SDL_GameControllerOpen(event.pad))
            m_Controllers.push_back(c);
        else
            Log::Warning("input: gamepad {} could not be opened: {}", event.pad, SDL_GetError());
        break;
    case Type::PadRemoved:
        Close(event.pad);
        break;
    case Type::PadAxis:
        if (event.padAxis == InputEvent::PadAxis::LeftX)
            m_Stick.x = event.axisValue;
        else if (event.padAxis == InputEvent::PadAxis::LeftY)
            m_Stick.y = event.axisValue;
        FollowStick();
        break;
    case Type::PadButtonDown:
    case Type::PadButtonUp: {
        const bool down = event.type == Type::PadButtonDown;
        switch (event.padButton) {
        case Button::DpadUp:
            m_Pad[0] = down;
            break;
        case Button::DpadDown:
            m_Pad[1] = down;
            break;
        case Button::DpadLeft:
            m_Pad[2] = down;
            break;
        case Button::DpadRight:
            m_Pad[3] = down;
            break;
        case Button::A:
            if (down)
                Submit();
            break;
        default:
            break;
        }
        FollowStick();
        break;
    }
    default:
        break;
    }
}

Vector2 GamepadTouchSource::StickValue() const {
    // Opposite buttons cancel out. Any other d-pad press overrides the stick, and a diagonal is
    // normalized from (1, 1) to about (0.71, 0.71).
    Vector2 pad((m_Pad[3] ? 1.0f : 0.0f) - (m_Pad[2] ? 1.0f : 0.0f),
                (m_Pad[0] ? 1.0f : 0.0f) - (m_Pad[1] ? 1.0f : 0.0f));
    if (pad != Vector2(0.0f))
        return glm::normalize(pad);
    // Screen up is stick up, which SDL reports as negative y.
    Vector2 stick(m_Stick.x, -m_Stick.y);
    float length = glm::length(stick);
    if (length <= DEAD_ZONE)
        return Vector2(0.0f);
    // Full range beyond the dead zone, so a small push still gives a small drag.
    float scaled = std::min((length - DEAD_ZONE) / (1.0f - DEAD_ZONE), 1.0f);
    // With the stick at (0.6, 0), scaled is (0.6 - 0.2) / 0.8 = 0.5, so the result is (0.5, 0).
    // The dead zone check above also keeps this division away from zero.
    return stick / length * scaled;
}

} // namespace Engine
