// Platform sources fed with made-up SDL events, translated: no device or video driver is needed.
#include "engine/input/TouchTracker.h"
#include "engine/input/sdl/FingerTouchSource.h"
#include "engine/input/sdl/GamepadTouchSource.h"
#include "engine/input/sdl/KeyboardTouchSource.h"
#include "engine/input/sdl/MouseTouchSource.h"
#include "engine/input/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

// SDL gives finger positions as fractions of the window, 0 to 1, with y growing downwards. The
// default device stands for a real touch screen; pass SDL_MOUSE_TOUCHID for a finger SDL made up
// from the mouse.
InputEvent Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 3) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return SdlInput::ToInputEvent(e);
}
// Positions are window units from the top left, not pixels. The default `which` is an ordinary
// mouse; SDL_TOUCH_MOUSEID marks a click SDL made up from a touch.
InputEvent MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return SdlInput::ToInputEvent(e);
}
InputEvent MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return SdlInput::ToInputEvent(e);
}
// Sets only the scancode, the key's physical place, and leaves the key symbol at zero, so a source
// that looked at the symbol would see nothing here.
InputEvent Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return SdlInput::ToInputEvent(e);
}
// SDL's stick values run from -32768 to 32767, and a positive Y means down.
InputEvent Axis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return SdlInput::ToInputEvent(e);
}
InputEvent FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return SdlInput::ToInputEvent(e);
}

// One source, its contacts turned into touches a frame at a time.
class SourceTest : public ::testing::Test {
protected:
    // Contacts say only what is down now; the tracker compares them with the frame before to work
    // out phases and deltas. The result is a reference to the fixture's own list, so the next call
    // overwrites what an earlier one returned.
    const std::vector<Touch>& Frame(TouchSource& source) {
        // Poll gets an emptied list, so contacts of the last frame cannot linger and keep a touch
        // alive.
        contacts.clear();
        source.Poll(screen, contacts);
        tracker.Update(contacts, touches);
        return touches;
    }
    InputScreen screen; // 720 x 1280
    // Remembers the touches between frames, so a test must run every frame through this one
    // tracker for phases to follow on.
    TouchTracker tracker;
    std::vector<TouchContact> contacts;
    std::vector<Touch> touches;
};

} // namespace

TEST_F(SourceTest, FingersArePixelsFromTheBottomLeft) {
    FingerTouchSource fingers;
    // A quarter across is 0.25 * 720 = 180. A quarter down from the top is 0.75 of the height from
    // the bottom: 0.75 * 1280 = 960.
    fingers.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f), screen);
    const auto& down = Frame(fingers);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(down[0].position.x, 180.0f);
    EXPECT_FLOAT_EQ(down[0].position.y, 960.0f);

    // y = 1.0 is SDL's bottom edge and so becomes 0 here.
    fingers.HandleEvent(Finger(SDL_FINGERDOWN, 2, 0.5f, 1.0f), screen);
    fingers.HandleEvent(Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f), screen);
    const auto& both = Frame(fingers);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].phase, TouchPhase::Moved);
    EXPECT_EQ(both[0].position, Vector2(360, 640));
    EXPECT_EQ(both[1].phase, TouchPhase::Began);
    EXPECT_EQ(both[1].position, Vector2(360, 0));

    // Finger 2 sends nothing this frame and must turn Stationary, while the lifted finger is still
    // listed once as Ended.
    fingers.HandleEvent(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f), screen);
    const auto& up = Frame(fingers);
    EXPECT_EQ(up[0].phase, TouchPhase::Ended);
    EXPECT_EQ(up[1].phase, TouchPhase::Stationary);
}

TEST_F(SourceTest, FingersMadeUpFromTheMouseAreIgnoredAndFocusLossCancels) {
    FingerTouchSource fingers;
    // The mouse has a source of its own, so accepting this finger as well would make two touches
    // out of one click.
    fingers.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), screen);
    EXPECT_TRUE(Frame(fingers).empty());

    fingers.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), screen);
    Frame(fingers);
    // No finger-up event follows a lost focus here, so the source itself has to end the touch:
    // Canceled for one frame, then gone.
    fingers.HandleEvent(FocusLost(), screen);
    ASSERT_EQ(Frame(fingers).size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Canceled);
    EXPECT_TRUE(Frame(fingers).empty());
}

TEST_F(SourceTest, MouseIsOneFingerWhileTheLeftButtonIsHeld) {
    screen.size = {1440, 2560};
    screen.pixelScale = 2.0f; // a high-DPI window of 720 x 1280 units
    MouseTouchSource mouse;
    mouse.HandleEvent(MouseMotion(10, 10), screen);
    // Neither the motion before it, this right button, nor the click made up from a touch may
    // start a contact.
    mouse.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, 0, SDL_BUTTON_RIGHT), screen);
    mouse.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_TOUCH_MOUSEID), screen);
    EXPECT_TRUE(Frame(mouse).empty());

    mouse.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), screen);
    ASSERT_EQ(Frame(mouse).size(), 1u);
    // Window units times the scale of 2 give pixels: x is 100 * 2 = 200, and y is flipped after
    // scaling, 2560 - 200 * 2 = 2160.
    EXPECT_EQ(touches[0].position, Vector2(200, 2560 - 400));
    mouse.HandleEvent(MouseMotion(110, 200), screen);
    EXPECT_EQ(Frame(mouse)[0].phase, TouchPhase::Moved);
    // Ten window units of movement are 20 pixels, so deltas are scaled like positions.
    EXPECT_EQ(touches[0].deltaPosition, Vector2(20, 0));
    mouse.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 110, 200), screen);
    EXPECT_EQ(Frame(mouse)[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Frame(mouse).empty());
}

TEST_F(SourceTest, KeysDragFromTheScreenCentre) {
    KeyboardTouchSource keys;
    const Vector2 centre(360, 640);
    // DragRadius() is a fraction of the screen; times 720 it is the drag length in pixels.
    const float radius = keys.DragRadius() * 720.0f;
    EXPECT_TRUE(Frame(keys).empty());

    // A key press takes two frames to become a drag: the first puts the touch down at the centre,
    // the second moves it to the full radius. Without the first there would be no start point to
    // measure the drag from.
    keys.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W), screen);
    ASSERT_EQ(Frame(keys).size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[0].position, centre);
    Frame(keys);
    EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(touches[0].position.y, centre.y + radius);

    // Up and right together: the same drag length, diagonally.
    keys.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT), screen);
    Frame(keys);
    // The direction is brought back to unit length: each axis gets about 0.71 of the radius
    // instead of a whole one, which would make diagonals about 1.41 times as long.
    EXPECT_NEAR(glm::length(touches[0].position - centre), radius, 1e-3f);
    EXPECT_NEAR(touches[0].position.x - centre.x, touches[0].position.y - centre.y, 1e-3f);

    // The arrow and the letter for one direction count once; both must be let go.
    keys.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_RIGHT), screen);
    // Up goes down before W is let go, so the upward direction never lapses and the touch goes on
    // instead of ending and starting again.
    keys.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_UP), screen);
    keys.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_W), screen);
    Frame(keys);
    EXPECT_FLOAT_EQ(touches[0].position.y, centre.y + radius);
    keys.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_UP), screen);
    EXPECT_EQ(Frame(keys)[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Frame(keys).empty());
}

TEST_F(SourceTest, FocusLossLetsGoOfTheKeys) {
    KeyboardTouchSource keys;
    keys.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_A), screen);
    Frame(keys);
    // The second frame is needed because the first only places the touch at the centre, where x is
    // still 360.
    Frame(keys);
    EXPECT_LT(touches[0].position.x, 360.0f);
    keys.HandleEvent(FocusLost(), screen);
    // Keys end with Ended on a lost focus, as if let go, whereas fingers are Canceled.
    EXPECT_EQ(Frame(keys)[0].phase, TouchPhase::Ended);
}

TEST_F(SourceTest, GamepadStickDragsWithADeadZoneAndScreenUpIsStickUp) {
    GamepadTouchSource pad;
    const float radius = pad.DragRadius() * 720.0f;
    // 3000 of 32767 is a push of about 0.09.
    pad.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000), screen); // inside the dead zone
    EXPECT_TRUE(Frame(pad).empty());

    pad.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTX, 0), screen);
    // Up is negative for SDL but positive on this screen, so the source has to flip the sign.
    pad.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767), screen); // pushed fully up
    EXPECT_EQ(Frame(pad)[0].position, Vector2(360, 640));
    Frame(pad);
    EXPECT_NEAR(touches[0].position.x, 360.0f, 1e-3f);
    EXPECT_NEAR(touches[0].position.y, 640.0f + radius, 1e-3f);

    // Halfway between the dead zone and the rim gives half the drag.
    pad.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-32767 * 0.6f)), screen);
    Frame(pad);
    // A push of 0.6 gives half the drag only if the dead zone d is taken off and the rest
    // stretched: (0.6 - d) / (1 - d) = 0.5, so d is 0.2. The drag thus grows from zero at the dead
    // zone's edge rather than jumping.
    EXPECT_NEAR(touches[0].position.y, 640.0f + radius * 0.5f, 0.5f);

    pad.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTY, 0), screen);
    EXPECT_EQ(Frame(pad)[0].phase, TouchPhase::Ended);
}

namespace {
InputEvent PadButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return SdlInput::ToInputEvent(e);
}
// The defaults mean that nothing happened, so an empty {} in a table of cases expects neither a
// step nor a confirm.
struct Navigated {
    NavigationMove move = NavigationMove::None;
    bool submit = false;
    bool operator==(const Navigated&) const = default;
};
// Starts from a fresh Navigated on every call, so a source that writes nothing reads as no step
// and no confirm, not as the last answer.
Navigated PollNavigation(TouchSource& source) {
    Navigated n;
    source.PollNavigation(n.move, n.submit);
    return n;
}
} // namespace

TEST_F(SourceTest, KeysStepThroughAnInterfaceAndRepeatWhileHeldButConfirmOnce) {
    KeyboardTouchSource keys;
    // Walking when the interface opens: the held key's repeats do not step.
    keys.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W), screen);
    // Uses up whatever the W press left behind, so that the first case below sees only its repeat.
    PollNavigation(keys);
    Input::CaptureNavigation();
    struct Case {
        InputEvent event;
        Navigated expected;
    };
    // The cases run in order on one source and build on each other: W stays held throughout, yet S
    // and Left still step because they are fresh presses. Return's repeat gives nothing, unlike
    // the repeat of S.
    const Case cases[] = {
        {Key(SDL_KEYDOWN, SDL_SCANCODE_W, true), {}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_S), {NavigationMove::Down, false}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_S, true), {NavigationMove::Down, false}}, // a key repeat
        {Key(SDL_KEYUP, SDL_SCANCODE_S), {}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT), {NavigationMove::Left, false}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), {NavigationMove::None, true}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, true), {}},
        {Key(SDL_KEYUP, SDL_SCANCODE_RETURN), {}},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), {NavigationMove::None, true}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        keys.HandleEvent(cases[i].event, screen);
        EXPECT_EQ(PollNavigation(keys), cases[i].expected) << "case " << i;
    }
    // No event came in since the last poll, so the confirm from Space must already be used up.
    EXPECT_EQ(PollNavigation(keys), Navigated{}) << "a step is reported once";
    Input::ReleaseNavigation();
}

TEST_F(SourceTest, APadStepsOncePerPushAndConfirmsWithA) {
    GamepadTouchSource pad;
    pad.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), screen);
    EXPECT_EQ(PollNavigation(pad).move, NavigationMove::Right);
    // Still about 0.92 of a full push, so the stick has not been back to the middle and no new
    // step is due.
    pad.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000), screen); // still leaning right
    EXPECT_EQ(PollNavigation(pad).move, NavigationMove::None);
    // Back to the middle first: that ends the push to the right, and leaves Y as the only axis
    // leaning when the next poll picks a direction.
    pad.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTX, 0), screen);
    pad.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767), screen); // down, as SDL reports it
    EXPECT_EQ(PollNavigation(pad).move, NavigationMove::Down);
    pad.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTY, 0), screen);
    pad.HandleEvent(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP), screen);
    EXPECT_EQ(PollNavigation(pad).move, NavigationMove::Up);
    // Let go before A is pressed, so the last poll holds a confirm and no move.
    pad.HandleEvent(PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP), screen);
    pad.HandleEvent(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), screen);
    EXPECT_EQ(PollNavigation(pad), (Navigated{NavigationMove::None, true}));
}

TEST_F(SourceTest, WhileAnInterfaceCapturesNavigationKeysDragNothing) {
    KeyboardTouchSource keys;
    keys.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_D), screen);
    Frame(keys);
    Input::CaptureNavigation();
    // Canceled rather than Ended, since the key is still down and the player has not finished the
    // drag.
    EXPECT_EQ(Frame(keys)[0].phase, TouchPhase::Canceled) << "the drag in progress is taken away";
    EXPECT_TRUE(Frame(keys).empty());
    // Pressed during capture, W drags nothing for now, but the source goes on tracking held keys;
    // that is what lets the drag come back after the release.
    keys.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W), screen);
    EXPECT_TRUE(Frame(keys).empty());
    Input::ReleaseNavigation();
    // Still held once the interface lets go: the drag starts again from the centre.
    ASSERT_EQ(Frame(keys).size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[0].position, Vector2(360, 640));
}
