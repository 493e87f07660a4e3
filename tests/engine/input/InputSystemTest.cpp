/*
 * Drives the input system with scripted fingers and checks the touches that come out, both as a
 * behaviour sees them in Update and directly through Input. A script queues steps, and each newly
 * built frame takes the next one and turns it into touch phases. The tests advance with Frame, or
 * call BeginFrame themselves where the building of a frame is the point. Later cases cover
 * cancelled touches, refused steps, the end of the world and rumble.
 */
#include "engine/input/InputSystem.h"
#include "engine/app/FrameSchedule.h"
#include "engine/core/Log.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

class InputSystemTest : public TestSupport::WorldTest {
protected:
    InputSystem& Inputs() { return World().GetSystem<InputSystem>(); }
};

// Records what behaviours see of Input during Update.
class TouchRecorder : public Behaviour {
public:
    // One entry per Update, empty when no finger touches, so the index is the frame number.
    std::vector<std::vector<Touch>> frames;

protected:
    void Update() override {
        std::vector<Touch> now;
        for (int i = 0; i < Input::TouchCount(); ++i)
            now.push_back(Input::GetTouch(i));
        frames.push_back(now);
    }
};

} // namespace

TEST_F(InputSystemTest, ScriptedDragReachesBehavioursFrameByFrame) {
    auto* recorder = SceneObject::Create("Recorder")->AddComponent<TouchRecorder>();
    // The drag takes five frames: down at 100, three moves of (130 - 100) / 3 = 10, then up at
    // 130. Hold adds two without touches, seven in all.
    Inputs().Scripted().Drag({100, 100}, {130, 100}, 3).Hold(2);
    for (int i = 0; i < 7; ++i)
        Frame();

    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Moved,
                                 TouchPhase::Ended};
    const float xs[] = {100, 110, 120, 130, 130};
    ASSERT_EQ(recorder->frames.size(), 7u);
    for (size_t i = 0; i < std::size(phases); ++i) {
        ASSERT_EQ(recorder->frames[i].size(), 1u) << "frame " << i;
        EXPECT_EQ(recorder->frames[i][0].phase, phases[i]) << "frame " << i;
        EXPECT_FLOAT_EQ(recorder->frames[i][0].position.x, xs[i]) << "frame " << i;
    }
    EXPECT_TRUE(recorder->frames[5].empty());
    EXPECT_TRUE(recorder->frames[6].empty());
    EXPECT_TRUE(Inputs().Scripted().IsIdle());
}

TEST_F(InputSystemTest, OnlyTheFirstBuildInAFrameCounts) {
    Inputs().Scripted().Down({5, 5}).MoveTo({9, 9}, 1);
    // The first call takes the Down, leaving one of two steps pending; the second must not take
    // the move.
    Inputs().BeginFrame();
    Inputs().BeginFrame(); // built once: the frame's own call changes nothing either
    EXPECT_EQ(Inputs().Scripted().PendingFrames(), 1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Inputs().Scripted().PendingFrames(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
}

TEST_F(InputSystemTest, FingersRestWhenTheScriptRunsOutAndTwoFingersAreTwoTouches) {
    // Each step takes a frame, so finger 1 goes down in the second, when finger 0 has already
    // begun and rests.
    Inputs().Scripted().Down({10, 10}).Down({50, 50}, 1).Up(1);
    Frame();
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Inputs().Scripted().IsDown(0));
}

TEST_F(InputSystemTest, RemovingASourceOrClearingTheScriptCancelsItsTouches) {
    ScriptedInput& script = Inputs().Scripted();
    script.Down({1, 1});
    Frame();
    // The finger is still down, so dropping the script shows it as Canceled in the next frame
    // instead of letting it vanish.
    script.Clear();
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);

    script.Down({2, 2});
    Frame();
    Inputs().RemoveSource(script);
    EXPECT_EQ(Inputs().SourceCount(), 0);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSystemTest, ScriptMistakesWarnAndChangeNothing) {
    LogCapture log;
    // No finger is down, so both the move and the lift are refused: one warning each and no frame
    // queued.
    Inputs().Scripted().MoveTo({1, 1}, 3).Up();
    EXPECT_EQ(Inputs().Scripted().PendingFrames(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST(InputSystemLifetimeTest, TouchesDoNotOutliveTheWorld) {
    {
        // The world lives in this inner block so that it is destroyed before the last check, with
        // a touch still down.
        World world;
        FrameSchedule::Install(world);
        world.CreateScene("Test");
        world.GetSystem<InputSystem>().Scripted().Down({3, 3});
        world.GetSystem<InputSystem>().BeginFrame();
        ASSERT_EQ(Input::TouchCount(), 1);
    }
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSystemTest, RumbleGoesToTheInstalledHandler) {
    std::vector<std::pair<float, int>> calls;
    Input::Rumble(0.5f, 20); // nothing installed: nothing happens
    Input::SetRumbleHandler([&](float strength, int ms) { calls.emplace_back(strength, ms); });
    Input::Rumble(0.5f, 20);
    // The handler refers to the local calls, so it is taken out before an assertion can leave the
    // test.
    Input::SetRumbleHandler({});
    Input::Rumble(1.0f, 40);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].first, 0.5f);
    EXPECT_EQ(calls[0].second, 20);
}
