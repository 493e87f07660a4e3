/*
 * Loads the held-block counter from JSON, drives it through UpdateText and StartFullAnim, and
 * checks the label's text and colour and the marker's height and alpha after a counted number of
 * frames. Sixty frames make one second here, so a frame count divided by 60 gives the expected
 * point on the one-second curves. LoadCounter has to run before the accessors, which find their
 * objects by path in the active scene. The last test lets a real basket's signal call the counter
 * instead.
 */
#include "Games/Scenes/MainGame/UIs/HaveBlockNumUI.h"
#include "engine/app/FrameSchedule.h"
#include "engine/ui/Screen.h"
#include "game/Games/Scenes/MainGame/Objects/EconomyTestScene.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace EconomyTest;
using Games::Scenes::MainGame::UIs::HaveBlockNumUI;

namespace {

const Color WHITE{1, 1, 1, 1};
const Color RED{245.0f / 255.0f, 35.0f / 255.0f, 56.0f / 255.0f, 1};
// Must equal the x of the "Full" object in LoadCounter's JSON; the animation test uses it to show
// that only the height moves.
constexpr float MARKER_X = 40.0f;

class HaveBlockNumUITest : public EconomyScene {
protected:
    HaveBlockNumUITest() { UI::Screen::Reset(); }
    ~HaveBlockNumUITest() override { UI::Screen::Reset(); }

    // The counter on a canvas; the marker rises from 0 to 100 and fades from 1 to 0 over the
    // animation, both linearly. One frame runs, so the counter has had its first frame.
    void LoadCounter(int price, int capacity) {
        SetBlockParam(price);
        SetBasketParam(capacity);
        // A failed ASSERT in this helper leaves the helper only, so the calling test would still
        // go on.
        ASSERT_TRUE(LoadObjects({R"({"name": "Canvas", "transform": {"type": "RectTransform"},
            "components": [{"type": "Canvas"}, {"type": "HaveBlockNumUI",
                "m_BlockParam": "Params/TestBlockParam", "m_BackBasketParam": "Params/TestBackBasketParam",
                "m_Text": "Canvas/Count", "m_FullImage": "Canvas/Full",
                "m_FullPositionYCurve": [[0, 0, 100, 100], [1, 100, 100, 100]],
                "m_FullAlphaCurve": [[0, 1, -1, -1], [1, 0, -1, -1]]}],
            "children": [
                {"name": "Count", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
                {"name": "Full", "transform": {"type": "RectTransform"}, "position": [40, -20, 0],
                 "components": [{"type": "Image", "m_Color": "#FFFFFF80"}]}]})"}));
        Frame();
    }
    void NewWorld() {
        // The old world is destroyed first: make_unique runs before the assignment drops the old
        // pointer, so without this reset two worlds would exist side by side.
        m_World.reset();
        Time::Reset();
        m_World = std::make_unique<Engine::World>();
        Engine::FrameSchedule::Install(*m_World);
        m_World->CreateScene("Test");
    }
    HaveBlockNumUI& Counter() {
        // Looked up afresh on each call, so it follows NewWorld; a reference kept across NewWorld
        // would dangle. The results are dereferenced unchecked, so LoadCounter must have
        // succeeded.
        return *World().ActiveScene()->Find("Canvas")->GetComponent<HaveBlockNumUI>();
    }
    UI::Text& Label() { return *World().ActiveScene()->Find("Canvas/Count")->GetComponent<UI::Text>(); }
    UI::Image& Marker() { return *World().ActiveScene()->Find("Canvas/Full")->GetComponent<UI::Image>(); }
    Vector3 MarkerPosition() { return Marker().GetTransform()->LocalPosition(); }
};

} // namespace

TEST_F(HaveBlockNumUITest, TheFirstUpdateDrawsEvenZeroAndTheMarkerStaysAsAuthored) {
    LoadCounter(1, 30);
    EXPECT_FALSE(Counter().IsFullAnimPlaying()) << "the counter sleeps after its first frame";
    // Zero is a real first amount: the check that skips a repeated amount must not swallow it, or
    // the label would stay empty.
    Counter().UpdateText(0);
    EXPECT_EQ(Label().GetText(), "0/30");
    EXPECT_EQ(Label().GetColor(), WHITE);
    Frames(5);
    EXPECT_FALSE(Counter().IsFullAnimPlaying());
    EXPECT_FLOAT_EQ(MarkerPosition().y, -20.0f);
    // The authored colour ends in 80 hex, which is 128 of 255; the curve has not touched it.
    EXPECT_NEAR(Marker().GetColor().a, 128.0f / 255.0f, 1e-6f);
}

TEST_F(HaveBlockNumUITest, TheLabelIsRedExactlyWhenOneMoreBlockDoesNotFit) {
    struct Case {
        int price, capacity, held;
        const char* text;
        bool full;
    };
    // The label is red when held + price > capacity. With price 3 and capacity 10, 7 held still
    // fits (7 + 3 = 10) and 8 does not (11). With price 2 and capacity 5, 4 held is already full
    // although one unit is free.
    const Case cases[] = {
        {1, 30, 29, "29/30", false}, {1, 30, 30, "30/30", true}, {3, 10, 7, "7/10", false},
        {3, 10, 8, "8/10", true},    {2, 5, 4, "4/5", true},     {1, 1500, 999, "999/1.5K", false},
    };
    for (const Case& c : cases) {
        NewWorld();
        LoadCounter(c.price, c.capacity);
        Counter().UpdateText(c.held);
        EXPECT_EQ(Label().GetText(), c.text);
        EXPECT_EQ(Label().GetColor(), c.full ? RED : WHITE) << c.text;
        EXPECT_EQ(Counter().IsFullAnimPlaying(), c.full) << c.text;
    }
}

TEST_F(HaveBlockNumUITest, TheFullAnimationMovesAndFadesTheMarkerForOneSecond) {
    LoadCounter(1, 30);
    Counter().UpdateText(30);
    // Half of the 60 frames: the height curve gives 50 and the alpha curve 0.5, while x and the
    // colour channels keep their authored values.
    Frames(30);
    EXPECT_NEAR(MarkerPosition().y, 50.0f, 0.1f);
    EXPECT_NEAR(Marker().GetColor().a, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(MarkerPosition().x, MARKER_X);
    EXPECT_FLOAT_EQ(Marker().GetColor().r, 1.0f);

    // Room again: white at once, but the animation plays on to its end.
    Counter().UpdateText(29);
    EXPECT_EQ(Label().GetColor(), WHITE);
    EXPECT_TRUE(Counter().IsFullAnimPlaying());
    // One frame more than the 30 that remain, so the end does not depend on how 60 rounded frame
    // times add up.
    Frames(31);
    EXPECT_FALSE(Counter().IsFullAnimPlaying());
    EXPECT_FLOAT_EQ(MarkerPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(Marker().GetColor().a, 0.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(MarkerPosition().y, 100.0f) << "the marker keeps its last values";
}

TEST_F(HaveBlockNumUITest, TheSameAmountAgainChangesNothingButAnotherFullAmountRestarts) {
    LoadCounter(3, 10);
    Counter().UpdateText(8);
    Frames(30);
    // The version shows whether the label was written at all; comparing the text would miss a
    // rewrite with the same words.
    const unsigned version = Label().Version();
    Counter().UpdateText(8);
    EXPECT_EQ(Label().Version(), version);
    // 61 frames after the first amount. Had the repeat at frame 30 restarted the animation, it
    // would be at 31 of 60 and still playing.
    Frames(31);
    EXPECT_FALSE(Counter().IsFullAnimPlaying()) << "the repeated amount did not restart the animation";

    Counter().UpdateText(9);
    Frames(30);
    Counter().UpdateText(10);
    // 70 frames after the amount 9 but 40 after the amount 10, so it is still playing only because
    // 10 restarted it, and the marker stands at 40/60 of its way.
    Frames(40);
    EXPECT_TRUE(Counter().IsFullAnimPlaying()) << "restarted from 0 by the second full amount";
    EXPECT_NEAR(MarkerPosition().y, 100.0f * 40.0f / 60.0f, 0.1f);
    EXPECT_EQ(Label().GetText(), "10/10");
}

TEST_F(HaveBlockNumUITest, StartFullAnimRestartsTheAnimationOnItsOwn) {
    LoadCounter(1, 30);
    Counter().StartFullAnim();
    Frames(30);
    Counter().StartFullAnim();
    // 75 frames since the first start would be past the end; 45 since the second give an alpha of
    // 1 - 0.75 = 0.25.
    Frames(45);
    EXPECT_TRUE(Counter().IsFullAnimPlaying());
    EXPECT_NEAR(Marker().GetColor().a, 0.25f, 1e-3f);
    EXPECT_EQ(Label().GetText(), "") << "the label is untouched";
}

TEST_F(HaveBlockNumUITest, AmountsOfAThousandAndMoreShowInThousands) {
    struct Case {
        int size;
        const char* text;
    };
    // Only 1000 and above is shortened, so negative amounts stay plain. One decimal is kept and
    // rounded, which turns 99999 into 100.0K, and there is no larger unit than K.
    const Case cases[] = {{0, "0"},         {999, "999"},      {-5, "-5"},
                          {-5000, "-5000"}, {1000, "1.0K"},    {1500, "1.5K"},
                          {12345, "12.3K"}, {99999, "100.0K"}, {1000000, "1000.0K"}};
    for (Case c : cases)
        EXPECT_EQ(HaveBlockNumUI::ToReadableSize(c.size), c.text) << c.size;
}

TEST_F(HaveBlockNumUITest, FollowsTheBasketItIsWiredTo) {
    SetBasketParam(2);
    LoadStage();
    LoadCounter(1, 2);
    const Engine::Connection counterConnection =
        Basket().OnChangedHaveBlockNumAction().Connect(&Counter(), &HaveBlockNumUI::UpdateText);
    Counter().UpdateText(0);
    // From here the label changes through the basket's signal alone; the test does not call
    // UpdateText again.
    ASSERT_TRUE(Basket().Collect(BlockAt({0, 0, 2})));
    EXPECT_EQ(Label().GetText(), "1/2");
    ASSERT_TRUE(Basket().Collect(BlockAt({1, 0, 2})));
    EXPECT_EQ(Label().GetText(), "2/2");
    EXPECT_EQ(Label().GetColor(), RED);
    Block* paid = nullptr;
    // Paying takes one block out, so 1 + 1 fits in 2 again and the label goes back to white.
    ASSERT_TRUE(Basket().Payment(paid));
    EXPECT_EQ(Label().GetText(), "1/2");
    EXPECT_EQ(Label().GetColor(), WHITE);
}
