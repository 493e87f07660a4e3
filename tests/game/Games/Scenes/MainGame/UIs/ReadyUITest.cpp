/*
 * Follows the ready screen from Init through StartUI and a tap on its start button to the end of
 * its fade. LoadReady builds the screen from JSON and adds a click counter of its own to the
 * button, so a test can tell a tap that missed the button from one the screen ignored. Update
 * advances the clock and then runs the screen once, as its owner would, and returns the group's
 * alpha. At quarter-second steps the one-second fade gives 1, 0.75, 0.5, 0.25 and 0.
 */
#include "Games/Scenes/MainGame/UIs/ReadyUI.h"
#include "Games/Buttons/ButtonController.h"
#include "engine/core/Log.h"
#include "game/Games/Scenes/MainGame/UIs/UiSceneTest.h"

#include <gtest/gtest.h>

using Engine::TouchPhase;
using Games::Buttons::ButtonController;
using Games::Scenes::MainGame::UIs::ReadyUI;

namespace {

// The centre of the start button, whose box begins at (260, 200) and measures 200 by 100: 260 +
// 100 = 360 and 200 + 50 = 250.
const Engine::Vector2 ON_START{360, 250};
// Quarter-second steps keep the elapsed times exact.
constexpr float STEP = 0.25f;

class ReadyUITest : public ScreensTest::UiSceneTest {
protected:
    // The ready screen with a 1 s fade (or no tuning asset) over the whole screen, its start
    // button at the bottom; the screen's group is authored fully visible and blocking.
    void LoadReady(bool withParam = true) {
        WriteAsset("Params/TestReadyUIParam.json", R"({"type": "ReadyUIParam", "m_FadeDuration": 1})");
        // The fragment carries its own trailing comma, so the JSON stays valid when it is left
        // out.
        const std::string param = withParam ? R"("m_ReadyUIParam": "Params/TestReadyUIParam",)" : "";
        ASSERT_TRUE(LoadObjects({R"({"name": "Canvas", "transform": {"type": "RectTransform"},
            "components": [{"type": "Canvas"}], "children": [
                {"name": "Manager", "components": [{"type": "ButtonManager"}]},
                {"name": "Ready", )" +
                                 std::string(STRETCH) + R"(, "components": [
                    {"type": "CanvasGroup", "m_Alpha": 1, "m_BlocksRaycasts": true},
                    {"type": "ReadyUI", )" +
                                 param + R"( "m_CanvasGroup": "Canvas/Ready",
                     "m_StartButton": "Canvas/Ready/Start"}],
                 "children": [{"name": "Start", )" +
                                 Box(260, 200, 200, 100) + R"(, "components": [{"type": "Image"},
                     {"type": "ButtonController"}]}]}]})"}));
        // This handler is on the button for the whole test, so the handler counts checked below
        // include it.
        m_StartClickConnection = Start().OnPointerClickAction().Connect([this] { ++m_StartClicks; });
        Frame(STEP);
    }
    ReadyUI& Ready() { return Get<ReadyUI>("Canvas/Ready"); }
    Engine::UI::CanvasGroup& Group() { return Get<Engine::UI::CanvasGroup>("Canvas/Ready"); }
    ButtonController& Start() { return Get<ButtonController>("Canvas/Ready/Start"); }
    void TapStart() {
        // Both phases use the same finger and the same point, so the touch is a click and not a
        // drag. It passes through the normal hit test and reaches the button only while the
        // screen's group blocks raycasts.
        Touch(0, ON_START, TouchPhase::Began);
        Touch(0, ON_START, TouchPhase::Ended);
    }
    // One frame, then one update of the screen as its owner would run it.
    float Update() {
        // The clock moves first, so ManagedUpdate already sees the new time.
        Frame(STEP);
        Ready().ManagedUpdate();
        return Group().Alpha();
    }

    int m_StartClicks = 0;
    // Being a member of the derived fixture, it is destroyed before the base destructor takes down
    // the world and the button in it.
    Engine::Connection m_StartClickConnection;
};

TEST_F(ReadyUITest, ItWaitsForTheTapThenFadesFromOneToZero) {
    LoadReady();
    Ready().Init();
    // The group was authored as blocking, so Init is what turned it off. Blocking returns with
    // StartUI and ends again with the tap.
    EXPECT_FALSE(Group().BlocksRaycasts());
    TapStart();
    EXPECT_EQ(m_StartClicks, 0) << "an initialised screen lets touches through";

    Ready().StartUI();
    EXPECT_TRUE(Group().BlocksRaycasts());
    // 0.6 is a value the quarter-second fade does not produce, so reading it back shows that the
    // waiting screen leaves alpha alone.
    Group().SetAlpha(0.6f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Update(), 0.6f) << "idling until the tap";
    EXPECT_FALSE(Ready().IsEnd());

    TapStart();
    EXPECT_EQ(m_StartClicks, 1);
    EXPECT_FALSE(Group().BlocksRaycasts());
    // The fade is timed from the first update after the tap, not from the tap itself, so that
    // update gives a full 1. The fifth one has 4 * 0.25 = 1 second elapsed and ends the fade.
    const float expected[] = {1.0f, 0.75f, 0.5f, 0.25f};
    for (float alpha : expected) {
        EXPECT_FLOAT_EQ(Update(), alpha);
        EXPECT_FALSE(Ready().IsEnd());
    }
    EXPECT_FLOAT_EQ(Update(), 0.0f);
    EXPECT_TRUE(Ready().IsEnd()) << "ends in the update whose elapsed time reaches the duration";
    EXPECT_EQ(Ready().CurrState(), ReadyUI::State::None);
    Group().SetAlpha(0.3f);
    EXPECT_FLOAT_EQ(Update(), 0.3f) << "the finished screen writes nothing more";
}

TEST_F(ReadyUITest, OnlyTheFirstTapCounts) {
    LoadReady();
    Ready().Init();
    Ready().StartUI();
    // The second StartUI must not add a second handler, or one tap would be handled twice.
    Ready().StartUI();
    EXPECT_EQ(Start().OnPointerClickAction().Count(), 2) << "this test's counter and one handler";
    TapStart();
    EXPECT_FLOAT_EQ(Update(), 1.0f);
    EXPECT_FLOAT_EQ(Update(), 0.75f);

    EXPECT_EQ(Start().OnPointerClickAction().Count(), 1) << "the handler took itself off";
    TapStart();
    EXPECT_EQ(m_StartClicks, 1) << "the screen no longer blocks, so the button is not hit";
    // Even a click that does reach the button leaves the fade alone.
    Engine::UI::PointerEventData press;
    // The press is handed straight to the button, past the hit test that now misses it. The flag
    // marks it as a press that may become a click.
    press.eligibleForClick = true;
    Start().OnPointerDown(press);
    Start().OnPointerClick(press);
    EXPECT_EQ(m_StartClicks, 2) << "the button was clicked";
    EXPECT_FLOAT_EQ(Update(), 0.5f) << "still the first fade, one step on";
    EXPECT_FLOAT_EQ(Update(), 0.25f);
    EXPECT_FLOAT_EQ(Update(), 0.0f);
    EXPECT_TRUE(Ready().IsEnd());
}

TEST_F(ReadyUITest, RestartingDuringTheFadeHoldsItAndTheNextTapFadesFromOne) {
    LoadReady();
    Ready().Init();
    Ready().StartUI();
    TapStart();
    // The first update after the tap writes 1 and the next one 0.75, where the restart interrupts
    // the fade.
    Update();
    EXPECT_FLOAT_EQ(Update(), 0.75f);

    // StartUI during a fade goes back to waiting: the state is None and alpha stays where it was.
    // The next tap begins a whole new fade at 1 instead of resuming from 0.75.
    Ready().StartUI();
    EXPECT_EQ(Ready().CurrState(), ReadyUI::State::None);
    EXPECT_FLOAT_EQ(Update(), 0.75f);
    EXPECT_FLOAT_EQ(Update(), 0.75f);
    EXPECT_FALSE(Ready().IsEnd());

    TapStart();
    EXPECT_FLOAT_EQ(Update(), 1.0f);
    EXPECT_FLOAT_EQ(Update(), 0.75f);
}

TEST_F(ReadyUITest, ReleaseTakesTheHandlerOffAndIsHarmlessTwice) {
    LoadReady();
    // Release also has to work before Init, when there is no handler to take off.
    Ready().Release();
    Ready().Init();
    Ready().StartUI();
    Ready().Release();
    Ready().Release();
    EXPECT_EQ(Start().OnPointerClickAction().Count(), 1) << "only this test's counter is left";
    // Release leaves the group blocking, so the tap still hits the button and is counted, but the
    // screen no longer listens.
    TapStart();
    EXPECT_EQ(m_StartClicks, 1);
    // The first update of a fade would give 1 as well; the None state checked next is what tells
    // the two apart.
    EXPECT_FLOAT_EQ(Update(), 1.0f) << "no fade started";
    EXPECT_EQ(Ready().CurrState(), ReadyUI::State::None);
    EXPECT_TRUE(Group().BlocksRaycasts());
}

TEST_F(ReadyUITest, WithoutItsTuningAssetTheFadeTakesOneSecondAndSaysWhy) {
    // Opened before loading, so the message is caught whether it comes from the load or from Init.
    Engine::LogCapture log;
    LoadReady(false);
    Ready().Init();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "m_ReadyUIParam is not set"));
    Ready().StartUI();
    TapStart();
    // Four updates bring the elapsed time to 0.75 seconds, since the first counts as 0. The fifth
    // reaches the default duration of one second.
    for (int i = 0; i < 4; ++i)
        Update();
    EXPECT_FALSE(Ready().IsEnd());
    EXPECT_FLOAT_EQ(Update(), 0.0f);
    EXPECT_TRUE(Ready().IsEnd());
}

} // namespace
