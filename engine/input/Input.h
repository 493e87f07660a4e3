#pragma once
// The current touches, as the platform reports them each frame. Position in pixels, origin at the
// bottom left of the screen. Sources (fingers, the mouse, keys, a gamepad, scripts) feed it.
#include "engine/math/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One step through an interface's controls, from a key or a stick.
enum class NavigationMove { None, Up, Down, Left, Right };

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

    // The back/pause key (Escape, a gamepad's Start, a phone's back key) went down this frame.
    static bool BackPressed() { return BackFlag(); }
    static void SetBackPressed(bool pressed) { BackFlag() = pressed; }

    // The keys and gamepad buttons that went down this frame, by name ("F5", "Return", "Pad A"),
    // in the order they went down. Whatever acts on a key reads it here, so that a recorded run
    // replays it.
    static const std::vector<std::string>& PressedKeys() { return Keys(); }
    static bool KeyPressed(const std::string& name) {
        for (const std::string& k : Keys())
            if (k == name)
                return true;
        return false;
    }
    static void SetPressedKeys(const std::vector<std::string>& keys) { Keys() = keys; }
    // Keys and sticks as an interface's controls: this frame's step (arrow keys and WASD repeat
    // while held, a stick or d-pad steps once per push) and whether confirm (Enter, Space, a pad's
    // A) went down.
    static NavigationMove Navigation() { return NavigationState().move; }
    static bool SubmitPressed() { return NavigationState().submit; }
    static void SetNavigation(NavigationMove move, bool submit) { NavigationState() = {move, submit}; }
    // While an interface captures navigation (an open panel), keys and sticks only step through
    // it: they make no drag touches, so nothing reaches the stage. Captures nest.
    static bool IsNavigationCaptured() { return CaptureCount() > 0; }
    static void CaptureNavigation() { ++CaptureCount(); }
    static void ReleaseNavigation() {
        if (CaptureCount() > 0)
            --CaptureCount();
    }
    static void ResetNavigation() {
        NavigationState() = {};
        CaptureCount() = 0;
    }

    // Rumbles every connected gamepad for a moment (strength 0..1); nothing without a pad.
    static void Rumble(float strength, int milliseconds) {
        if (RumbleHandler())
            RumbleHandler()(strength, milliseconds);
    }
    // Set by the platform's gamepad source while it is open; empty clears it.
    static void SetRumbleHandler(std::function<void(float, int)> handler) {
        RumbleHandler() = std::move(handler);
    }

private:
    static std::vector<Touch>& Touches() {
        static std::vector<Touch> touches;
        return touches;
    }
    static std::vector<std::string>& Keys() {
        static std::vector<std::string> keys;
        return keys;
    }
    static bool& BackFlag() {
        static bool pressed = false;
        return pressed;
    }
    struct Navigating {
        NavigationMove move = NavigationMove::None;
        bool submit = false;
    };
    static Navigating& NavigationState() {
        static Navigating state;
        return state;
    }
    static int& CaptureCount() {
        static int count = 0;
        return count;
    }
    static std::function<void(float, int)>& RumbleHandler() {
        static std::function<void(float, int)> handler;
        return handler;
    }
};

} // namespace Engine
