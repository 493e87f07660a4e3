// The window's events through the SDL input: made-up events, no device or video driver needed.
#include "engine/input/sdl/SdlInput.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "support/TestWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Engine;

namespace {
// Each test hands events straight to SdlInput::HandleEvent and then runs Frame(), because Input
// reports what arrived before the latest frame.
class SdlInputTest : public TestSupport::WorldTest {};
} // namespace

// Escape, a pad's Start button and PressBack() all lead to the same one-frame flag.
TEST_F(SdlInputTest, BackKeyCountsForOneFrame) {
    InputSystem& input = World().GetSystem<InputSystem>();
    Frame();
    EXPECT_FALSE(Input::BackPressed());
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SdlInput::HandleEvent(input, escape);
    SDL_Event repeat = escape;
    repeat.key.repeat = 1; // a held key repeating is not another press
    Frame();
    EXPECT_TRUE(Input::BackPressed());
    // Handed over while the press is still showing, so the next frame proves two things: the press
    // has run out, and the repeat did not renew it.
    SdlInput::HandleEvent(input, repeat);
    Frame();
    EXPECT_FALSE(Input::BackPressed());
    SDL_Event start{};
    start.type = SDL_CONTROLLERBUTTONDOWN;
    start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    SdlInput::HandleEvent(input, start);
    Frame();
    EXPECT_TRUE(Input::BackPressed());
    input.PressBack();
    Frame();
    EXPECT_TRUE(Input::BackPressed());
    Frame();
    EXPECT_FALSE(Input::BackPressed());
}

// Keyboard and pad share one list, so the expected order is simply the order of the HandleEvent
// calls.
TEST_F(SdlInputTest, KeysAndPadButtonsAreNamedForOneFrameInTheOrderTheyWentDown) {
    InputSystem& input = World().GetSystem<InputSystem>();
    Frame();
    EXPECT_TRUE(Input::PressedKeys().empty());
    SDL_Event f5{};
    f5.type = SDL_KEYDOWN;
    f5.key.keysym.sym = SDLK_F5;
    SDL_Event escape = f5;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_Event held = f5;
    held.key.repeat = 1;
    SDL_Event padA{};
    padA.type = SDL_CONTROLLERBUTTONDOWN;
    padA.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    for (const SDL_Event& e : {f5, escape, padA})
        SdlInput::HandleEvent(input, e);
    Frame();
    EXPECT_EQ(Input::PressedKeys(), (std::vector<std::string>{"F5", "Escape", "Pad a"}));
    EXPECT_TRUE(Input::KeyPressed("Escape"));
    EXPECT_TRUE(Input::BackPressed());
    // F5 goes down as a repeat, so neither the list nor KeyPressed may name it again.
    SdlInput::HandleEvent(input, held);
    Frame();
    EXPECT_TRUE(Input::PressedKeys().empty());
    EXPECT_FALSE(Input::KeyPressed("F5"));
}

TEST_F(SdlInputTest, APadsBGoesBackOnlyWhileAnInterfaceCapturesNavigation) {
    InputSystem& input = World().GetSystem<InputSystem>();
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    SdlInput::HandleEvent(input, b);
    Frame();
    EXPECT_FALSE(Input::BackPressed()) << "in play B is free";
    Input::CaptureNavigation();
    // The very same event as before; only the capture set beforehand changes its meaning, so
    // capture has to come before the event.
    SdlInput::HandleEvent(input, b);
    Frame();
    EXPECT_TRUE(Input::BackPressed());
    Input::ReleaseNavigation();
}
