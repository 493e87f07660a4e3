#include "engine/platform/window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Engine;

// The window tells the loop when the player may be leaving (focus lost, minimised), which is when
// the game writes what it must not lose.
TEST(WindowEvents, FocusLossAndMinimisingAreReported) {
    Window window;
    WindowSettings settings;
    settings.title = "blocktown window events test";
    settings.width = 320;
    settings.height = 320;
    settings.highDpi = false;
    if (!window.Create(settings))
        GTEST_SKIP() << "SDL could not open an OpenGL 3.3 window (no display?)";
    window.PumpEvents();
    struct Case {
        Uint8 event;
        bool focusLost;
        bool minimized;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, true, false},
        {SDL_WINDOWEVENT_MINIMIZED, false, true},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(window.NativeHandle());
        event.window.event = c.event;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        const WindowEvents events = window.PumpEvents();
        EXPECT_EQ(events.focusLost, c.focusLost);
        EXPECT_EQ(events.minimized, c.minimized);
    }
    window.Destroy();
}
