/*
 * Sends touches through a small canvas of three buttons and records the down, exit and click
 * actions they raise. A button counts the fingers on it, while ButtonManager keeps the one button
 * that is held, so the tests compare the event list, TouchCount and the held button after each
 * step. A press starts with the first finger and ends as a click or an exit, after which the
 * manager must be free. LoadButtons has to come first in each world, since it creates the buttons
 * and connects the recorder.
 */
#include "Games/Buttons/ButtonController.h"
#include "Games/Buttons/ButtonManager.h"
#include "engine/core/Log.h"
#include "game/Games/Scenes/MainGame/UIs/UiSceneTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Engine::TouchPhase;
using Games::Buttons::ButtonController;
using Games::Buttons::ButtonManager;

namespace {

// Button A and B side by side at the bottom, C (taking no events, as scene data says) above A.
const Engine::Vector2 ON_A{200, 150};
// The point is the middle of B's box, which LoadButtons places at (400, 100) with a size of 200 by
// 100. ON_A and ON_C are found the same way.
const Engine::Vector2 ON_B{500, 150};
const Engine::Vector2 ON_C{200, 450};
const Engine::Vector2 OFF{360, 900};

class ButtonControllerTest : public ScreensTest::UiSceneTest {
protected:
    // A held button hears its exit at teardown: the recorder must still be there.
    ~ButtonControllerTest() override { m_World.reset(); }

    // Loads the canvas with or without a manager and connects the three actions of each button to
    // m_Events. It is called again after NewWorld, because the buttons of the old world are gone
    // by then.
    void LoadButtons(bool withManager = true) {
        // The comma after the object belongs to the string, so leaving the manager out still gives
        // valid JSON.
        const std::string manager = R"({"name": "Manager", "components": [{"type": "ButtonManager"}]},)";
        // The extra text goes inside the ButtonController component, right after its type, so it
        // must be empty or start with a comma.
        auto button = [](const char* name, float x, float y, const char* extra) {
            return fmt::format(R"({{"name": "{}", {}, "components": [{{"type": "Image"}},
                {{"type": "ButtonController"{}}}]}})",
                               name, Box(x, y, 200, 100), extra);
        };
        ASSERT_TRUE(LoadObjects({R"({"name": "Canvas", "transform": {"type": "RectTransform"},
            "components": [{"type": "Canvas"}], "children": [)" +
                                 (withManager ? manager : std::string()) + button("A", 100, 100, "") + "," +
                                 button("B", 400, 100, "") + "," +
                                 button("C", 100, 400, R"(, "m_EnableInterface": false)") + "]}"}));
        for (const char* name : {"A", "B", "C"}) {
            ButtonController& b = Button(name);
            // The lambdas keep their own copy of the name, because they run long after this loop
            // has ended.
            const std::string n = name;
            m_Connections.push_back(
                b.OnPointerDownAction().Connect([this, n] { m_Events.push_back(n + " down"); }));
            m_Connections.push_back(
                b.OnPointerExitAction().Connect([this, n] { m_Events.push_back(n + " exit"); }));
            m_Connections.push_back(
                b.OnPointerClickAction().Connect([this, n] { m_Events.push_back(n + " click"); }));
        }
    }
    ButtonController& Button(const std::string& name) { return Get<ButtonController>("Canvas/" + name); }
    // Reads through the manager's instance, so it can be used only in tests that load a manager.
    ButtonController* Held() { return ButtonManager::Instance()->ActiveButton(); }
    // Whatever happened, the next tap on B is heard in full.
    void ExpectBFree() {
        m_Events.clear();
        Tap(ON_B);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"B down", "B click"}));
        EXPECT_EQ(Held(), nullptr);
    }

    std::vector<std::string> m_Events;
    std::vector<Engine::Connection> m_Connections;
};

using Events = std::vector<std::string>;

// The plain course of a press: down makes A the held button with one counted finger, and the lift
// raises the click, clears the count and frees the manager.
TEST_F(ButtonControllerTest, OneFingerTapRunsDownThenClickAndFreesTheManager) {
    LoadButtons();
    Touch(0, ON_A, TouchPhase::Began);
    EXPECT_EQ(m_Events, Events{"A down"});
    EXPECT_EQ(Held(), &Button("A"));
    EXPECT_EQ(Button("A").TouchCount(), 1);

    Touch(0, ON_A, TouchPhase::Ended);
    EXPECT_EQ(m_Events, (Events{"A down", "A click"})) << "the exit after the lift finds nothing counted";
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(Button("A").TouchCount(), 0);
    ExpectBFree();
}

TEST_F(ButtonControllerTest, SlidingOffCancelsThePressAndNoClickFollows) {
    LoadButtons();
    Touch(0, ON_A, TouchPhase::Began);
    Touch(0, OFF, TouchPhase::Moved);
    EXPECT_EQ(m_Events, (Events{"A down", "A exit"}));
    EXPECT_EQ(Held(), nullptr);

    // A press starts only with a touch that begins on the button. This finger moves back onto A
    // after its press has ended, so nothing is raised.
    Touch(0, ON_A, TouchPhase::Moved);
    Touch(0, ON_A, TouchPhase::Ended);
    EXPECT_EQ(m_Events, (Events{"A down", "A exit"})) << "coming back and lifting is not a click";
    ExpectBFree();
}

// The count goes from 1 to 2 and back to 1 without an event. Only the lift that empties the button
// clicks, so two fingers give one down and one click.
TEST_F(ButtonControllerTest, TwoFingersOnOneButtonMakeOnePress) {
    LoadButtons();
    Touch(0, ON_A, TouchPhase::Began);
    Touches({{0, ON_A, TouchPhase::Stationary}, {1, ON_A, TouchPhase::Began}});
    EXPECT_EQ(m_Events, Events{"A down"});
    EXPECT_EQ(Button("A").TouchCount(), 2);

    Touches({{0, ON_A, TouchPhase::Ended}, {1, ON_A, TouchPhase::Stationary}});
    EXPECT_EQ(m_Events, Events{"A down"}) << "the first lift leaves the button held";
    EXPECT_EQ(Held(), &Button("A"));

    Touch(1, ON_A, TouchPhase::Ended);
    EXPECT_EQ(m_Events, (Events{"A down", "A click"}));
    ExpectBFree();
}

TEST_F(ButtonControllerTest, AFingerThatLeftWhileAnotherStayedIsCountedOffWhenItLifts) {
    // The event system reports leaving only when the last finger goes; the press must still end.
    struct Case {
        const char* name;
        bool secondSlidesOff; // the finger that stayed leaves too before it lifts
        Events expected;
    };
    const Case cases[] = {
        {"second lifts on the button", false, {"A down", "A click"}},
        {"second slides off too", true, {"A down", "A exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new world, so that no finger count or held button is left over from
        // the case before.
        NewWorld();
        m_Events.clear();
        LoadButtons();
        Touch(0, ON_A, TouchPhase::Began);
        Touches({{0, ON_A, TouchPhase::Stationary}, {1, ON_A, TouchPhase::Began}});
        // Finger 0 leaves while finger 1 stays, so no exit is raised here. Its later lift outside
        // the button must still take it off, or the count would stay at 1 after finger 1 has gone
        // and the manager would never be freed.
        Touches({{0, OFF, TouchPhase::Moved}, {1, ON_A, TouchPhase::Stationary}});
        Touches({{0, OFF, TouchPhase::Ended}, {1, ON_A, TouchPhase::Stationary}});
        EXPECT_EQ(Button("A").TouchCount(), 1);
        EXPECT_EQ(m_Events, Events{"A down"});

        if (c.secondSlidesOff)
            Touch(1, OFF, TouchPhase::Moved);
        Touch(1, c.secondSlidesOff ? OFF : ON_A, TouchPhase::Ended);
        EXPECT_EQ(m_Events, c.expected);
        EXPECT_EQ(Button("A").TouchCount(), 0);
        ExpectBFree();
    }
}

// B counts its finger although A is held, so that the matching lift brings it back to 0. It raises
// neither down nor click and leaves A's press as it was.
TEST_F(ButtonControllerTest, WhileOneButtonIsHeldAnotherTakesNoPress) {
    LoadButtons();
    Touch(0, ON_A, TouchPhase::Began);
    Touches({{0, ON_A, TouchPhase::Stationary}, {1, ON_B, TouchPhase::Began}});
    EXPECT_EQ(m_Events, Events{"A down"});
    EXPECT_EQ(Held(), &Button("A"));
    EXPECT_EQ(Button("B").TouchCount(), 1) << "counted, but not held";

    Touches({{0, ON_A, TouchPhase::Stationary}, {1, ON_B, TouchPhase::Ended}});
    EXPECT_EQ(m_Events, Events{"A down"});
    EXPECT_EQ(Button("B").TouchCount(), 0);
    EXPECT_EQ(Held(), &Button("A"));

    Touch(0, ON_A, TouchPhase::Ended);
    EXPECT_EQ(m_Events, (Events{"A down", "A click"}));
    ExpectBFree();
}

TEST_F(ButtonControllerTest, ASwitchedOffButtonReactsToNothingAndHoldsNothing) {
    LoadButtons();
    Button("A").SetEnableButton(false);
    EXPECT_FALSE(Button("A").IsButtonEnable());
    // Two switches decide whether a button reacts. C has EnableButton true but its interface flag
    // false, and the result is false; for A it is the other way round.
    EXPECT_FALSE(Button("C").IsButtonEnable()) << "m_EnableInterface comes from the scene";
    EXPECT_TRUE(Button("C").EnableButton());
    for (Engine::Vector2 point : {ON_A, ON_C}) {
        Touch(0, point, TouchPhase::Began);
        EXPECT_EQ(Held(), nullptr);
        Touch(0, point, TouchPhase::Ended);
    }
    EXPECT_TRUE(m_Events.empty());
    EXPECT_EQ(Button("A").TouchCount(), 0);
    EXPECT_EQ(Button("C").TouchCount(), 0);

    Button("A").SetEnableButton(true);
    Tap(ON_A);
    EXPECT_EQ(m_Events, (Events{"A down", "A click"}));
}

// Disabling ends the press at once with a single exit, whether one or two fingers are down. The
// count must drop to 0 there, since the later lift raises nothing more.
TEST_F(ButtonControllerTest, DisablingAHeldButtonEndsItsPressAsAnExit) {
    for (int fingers : {1, 2}) {
        SCOPED_TRACE(fingers);
        NewWorld();
        m_Events.clear();
        LoadButtons();
        Touch(0, ON_A, TouchPhase::Began);
        if (fingers == 2)
            Touches({{0, ON_A, TouchPhase::Stationary}, {1, ON_A, TouchPhase::Began}});
        Button("A").SetEnabled(false);
        EXPECT_EQ(m_Events, (Events{"A down", "A exit"}));
        EXPECT_EQ(Button("A").TouchCount(), 0);
        EXPECT_EQ(Held(), nullptr);
        Touch(0, ON_A, TouchPhase::Ended);
        EXPECT_EQ(m_Events, (Events{"A down", "A exit"}));
        ExpectBFree();
    }
}

TEST_F(ButtonControllerTest, AReleaseWithoutACountedPressDoesNothing) {
    LoadButtons();
    // The events are built by hand and passed straight to the handlers, which gives a release that
    // no press came before.
    Engine::UI::PointerEventData e;
    e.fingerId = 3;
    e.hit = Object("Canvas/A");
    e.eligibleForClick = true;
    Button("A").OnPointerClick(e);
    Button("A").OnPointerExit(e);
    e.eligibleForClick = false;
    Button("A").OnPointerUp(e);
    EXPECT_TRUE(m_Events.empty());
    EXPECT_EQ(Button("A").TouchCount(), 0);

    // Another finger's release does not end A's press either.
    Touch(0, ON_A, TouchPhase::Began);
    // The data still names finger 3, while A's press belongs to finger 0.
    Button("A").OnPointerClick(e);
    EXPECT_EQ(m_Events, Events{"A down"});
    // The test ends with A still held, so tearing down the world raises an exit into m_Events.
    EXPECT_EQ(Held(), &Button("A"));
}

// Without a manager the button reports the error while loading and then relies on its own finger
// count, which still gives one down and one click for two fingers. Held() is not used here, as
// there is no instance to ask.
TEST_F(ButtonControllerTest, WithoutAManagerAButtonSaysSoAndStillWorksAlone) {
    Engine::LogCapture log;
    LoadButtons(false);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no ButtonManager"));
    Touch(0, ON_A, TouchPhase::Began);
    Touches({{0, ON_A, TouchPhase::Stationary}, {1, ON_A, TouchPhase::Began}});
    Touches({{0, ON_A, TouchPhase::Ended}, {1, ON_A, TouchPhase::Stationary}});
    Touch(1, ON_A, TouchPhase::Ended);
    EXPECT_EQ(m_Events, (Events{"A down", "A click"}));
}

} // namespace
