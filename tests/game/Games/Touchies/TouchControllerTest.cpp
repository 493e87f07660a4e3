/*
 * Scripted fingers drive a TouchController one fixed frame at a time, and the tests read back how
 * it classifies the touch, along with its drag, time and angle. The fixture loads the controller
 * with limits from a temporary param asset, so the tests that use it choose their distances and
 * times against those numbers. A test queues its script before stepping, because the first stepped
 * frame already plays the first scripted action. The type is read through GetCurrTouchType while
 * the finger is down and through GetTouchType after release. The last test leaves the param out
 * and relies on the defaults.
 */
#include "Games/Touchies/TouchController.h"
#include "engine/core/Log.h"

#include "InputWorldTest.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

using namespace Engine;
using Games::Touchies::TouchController;
using TouchType = TouchController::TouchType;

namespace {

// Frames of 1/8 s keep summed touch times exact.
constexpr float FRAME = 0.125f;

class TouchControllerTest : public GameTestSupport::InputWorldTest {
protected:
    TouchControllerTest() {
        // The param must exist before the objects load, since the component refers to it by path.
        // With FRAME at 0.125 s, the flick limit of 0.25 s is exactly two held frames.
        assets.Write("Params/TouchParam.json", R"({"type": "TouchParam", "m_FlickMaxTime": 0.25,
            "m_FlickMinRange": [30, 30], "m_SwipeMinRange": [50, 50]})");
        LoadObjects(R"({"objects": [{"name": "TouchController", "components": [
            {"type": "TouchController", "m_TouchParam": "Params/TouchParam"}]}]})");
        touch = TouchController::Instance();
    }
    // m_World belongs to the base class, so without this reset the assets member would be
    // destroyed before the world that loaded from it.
    ~TouchControllerTest() override {
        m_World.reset(); // before the temporary assets go
    }
    void StepFrames(int n) { Steps(n, FRAME); }

    TestSupport::TempAssets assets;
    TouchController* touch = nullptr;
};

} // namespace

TEST_F(TouchControllerTest, StillTouchReleasedQuicklyIsATap) {
    Script().Down({200, 300}).Hold(1).Up();
    StepFrames(1);
    EXPECT_TRUE(touch->IsTouchDown());
    EXPECT_EQ(touch->GetCurrTouchType(), TouchType::Tap);
    StepFrames(1);
    EXPECT_TRUE(touch->IsTouching());
    // The frame of the touch down adds no time; only the held frame does, giving 0.125 s.
    EXPECT_FLOAT_EQ(touch->GetTouchTime(), FRAME);
    StepFrames(1);
    EXPECT_TRUE(touch->IsTouchUp());
    EXPECT_EQ(touch->GetTouchType(), TouchType::Tap);
    EXPECT_EQ(touch->GetFlickRange(), Vector2(0.0f));
    StepFrames(1); // the record is cleared on the controller's next frame
    EXPECT_FALSE(touch->IsTouch());
    EXPECT_EQ(touch->GetTouchType(), TouchType::None);
    EXPECT_EQ(touch->GetTouchTime(), 0.0f);
}

TEST_F(TouchControllerTest, ShortQuickDragIsATapWhileHeldAndAFlickAtRelease) {
    // 40 px lies between the flick minimum of 30 and the swipe minimum of 50, so the same drag
    // reads differently before and after release.
    Script().Down({100, 100}).MoveTo({140, 100}, 1).Up();
    StepFrames(2);
    EXPECT_EQ(touch->GetCurrTouchType(), TouchType::Tap); // 40 is below 50 on both axes
    EXPECT_EQ(touch->GetSwipeDirection(), Vector2(40, 0));
    EXPECT_EQ(touch->GetSwipeRange(), Vector2(40, 0));
    StepFrames(1);
    EXPECT_EQ(touch->GetTouchType(), TouchType::Flick); // at least 30 on one axis
    EXPECT_EQ(touch->GetFlickRange(), Vector2(40, 0));
    EXPECT_FLOAT_EQ(touch->GetFlickAngle(), 90.0f);
}

TEST_F(TouchControllerTest, LongDragIsASwipeAndStaysOneWhenReleasedSlowly) {
    // Two moving and six still frames make 8 x 0.125 = 1 s of touch time, reached on the ninth
    // frame; the release is the tenth.
    Script().Down({100, 100}).MoveTo({200, 100}, 2).Hold(6).Up();
    StepFrames(3);
    EXPECT_EQ(touch->GetCurrTouchType(), TouchType::Swipe);
    StepFrames(6);
    EXPECT_FLOAT_EQ(touch->GetTouchTime(), 1.0f);
    StepFrames(1);
    EXPECT_TRUE(touch->IsTouchUp());
    EXPECT_EQ(touch->GetTouchType(), TouchType::Swipe); // too slow for a flick
    EXPECT_EQ(touch->GetFlickRange(), Vector2(0.0f));
}

TEST_F(TouchControllerTest, DragThatComesBackNearItsStartIsATapAgain) {
    // The type follows the present distance from the start, not the farthest one reached: 80 px is
    // a swipe, then 20 px is a tap again.
    Script().Down({100, 100}).MoveTo({100, 180}, 1).MoveTo({100, 120}, 1);
    StepFrames(2);
    EXPECT_EQ(touch->GetCurrTouchType(), TouchType::Swipe);
    StepFrames(1);
    EXPECT_EQ(touch->GetCurrTouchType(), TouchType::Tap);
}

TEST_F(TouchControllerTest, FlickLimitsAreInclusive) {
    struct Case {
        int heldFrames;   // each adds FRAME to the touch time
        Vector2 drag;     // from the start, reached on the first held frame
        TouchType result; // at release
    };
    const Case cases[] = {
        {2, {30, 0}, TouchType::Flick}, // time exactly the limit, distance exactly the minimum
        {2, {0, -30}, TouchType::Flick}, {2, {29, 29}, TouchType::Tap}, // below the minimum on both axes
        {3, {40, 0}, TouchType::Tap},                                   // one frame too slow
        {3, {60, 0}, TouchType::Swipe},                                 // too slow, far enough to be a swipe
    };
    for (const Case& c : cases) {
        const Vector2 start(300, 300);
        // The script lasts heldFrames + 3 frames, exactly what the steps below use up. The
        // trailing hold gives the controller a frame to clear its record before the next case.
        Script().Down(start).MoveTo(start + c.drag, 1).Hold(c.heldFrames - 1).Up().Hold(1);
        StepFrames(c.heldFrames + 1);
        EXPECT_FLOAT_EQ(touch->GetTouchTime(), FRAME * static_cast<float>(c.heldFrames));
        StepFrames(1);
        ASSERT_TRUE(touch->IsTouchUp());
        EXPECT_EQ(touch->GetTouchType(), c.result) << c.drag.x << "," << c.drag.y << " held " << c.heldFrames;
        StepFrames(1);
    }
}

TEST_F(TouchControllerTest, FlickAnglesRunClockwiseFromScreenUp) {
    struct Case {
        Vector2 drag;
        float angle;
    };
    // Drags of 80 px also pass the swipe minimum, but a release after 0.125 s makes them flicks.
    // Leftward angles are expected as 270 and 315, not as negative values.
    const Case cases[] = {{{0, 80}, 0.0f},    {{80, 0}, 90.0f},  {{0, -80}, 180.0f},
                          {{-80, 0}, 270.0f}, {{60, 60}, 45.0f}, {{-60, 60}, 315.0f}};
    for (const Case& c : cases) {
        Script().Down({360, 640}).MoveTo(Vector2(360, 640) + c.drag, 1).Up().Hold(1);
        StepFrames(3);
        EXPECT_EQ(touch->GetTouchType(), TouchType::Flick);
        EXPECT_NEAR(touch->GetFlickAngle(), c.angle, 1e-3f) << c.drag.x << "," << c.drag.y;
        StepFrames(1);
    }
}

TEST_F(TouchControllerTest, OnlyTheFirstFingerIsFollowed) {
    Script()
        .Down({100, 100})
        .MoveTo({100, 200}, 1)
        .Down({500, 500}, 1)
        .MoveTo({600, 600}, 1, 1)
        .Up(1)
        .Hold(1);
    StepFrames(2);
    const Vector2 drag = touch->GetSwipeDirection();
    EXPECT_EQ(drag, Vector2(0, 100));
    // The four frames cover the second finger going down, moving, lifting and one frame after
    // that; none may change the first finger's drag.
    for (int i = 0; i < 4; ++i) {
        StepFrames(1);
        EXPECT_TRUE(touch->IsTouching()) << "frame " << i;
        EXPECT_FALSE(touch->IsTouchUp()) << "frame " << i;
        EXPECT_EQ(touch->GetSwipeDirection(), drag) << "frame " << i;
    }
}

TEST_F(TouchControllerTest, NewTouchStartsWithNoDragUntilItMoves) {
    // The first drag ends 250 px away from the next touch on both axes, so a start or last
    // position carried over would show up as a false drag.
    Script().Drag({100, 100}, {300, 300}, 2).Down({50, 50}).Hold(2).MoveTo({60, 50}, 1);
    StepFrames(4);
    EXPECT_TRUE(touch->IsTouchUp());
    StepFrames(1);
    EXPECT_TRUE(touch->IsTouchDown());
    EXPECT_EQ(touch->GetSwipeDirection(), Vector2(0.0f));
    StepFrames(2);
    EXPECT_EQ(touch->GetSwipeDirection(), Vector2(0.0f));
    StepFrames(1);
    EXPECT_EQ(touch->GetSwipeDirection(), Vector2(10, 0));
}

TEST_F(TouchControllerTest, DragCanBeMeasuredFromANewStart) {
    Script().Down({100, 100}).MoveTo({200, 100}, 1).Hold(1).MoveTo({200, 150}, 1);
    StepFrames(3);
    // The finger is at (200, 100) here, so the later move to (200, 150) counts as (0, 50) instead
    // of (100, 50).
    touch->UpdateTouchStartPosition();
    StepFrames(1);
    EXPECT_EQ(touch->GetSwipeDirection(), Vector2(0, 50));
}

using TouchControllerSetupTest = GameTestSupport::InputWorldTest;

TEST_F(TouchControllerSetupTest, MissingParamFallsBackToDefaultsWithOneError) {
    // The capture has to be in place before the component is created, or an error logged during
    // its setup would be missed.
    LogCapture log;
    auto* touch = SceneObject::Create("Touch")->AddComponent<TouchController>();
    // Defaults: a 40 px drag released after 1/60 s is a flick.
    Script().Down({0, 0}).MoveTo({40, 0}, 1).Up();
    Steps(3);
    EXPECT_EQ(touch->GetTouchType(), TouchType::Flick);
    // The exact count also shows that the error is not repeated on each of the three frames.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_TouchParam"));
}
