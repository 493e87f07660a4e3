/*
 * Drives a NumberUI and the Text it writes to through a scene loaded from a small JSON document,
 * and checks the stored value, the shown value and the label's text. SetValue moves the stored
 * value at once, while the shown value either jumps with it or follows over a duration, one
 * UpdateMain per frame. Each test therefore loads a scene, usually calls Init to fix the starting
 * value, sets a value and then runs frames. Durations are multiples of one exact step, which lets
 * the tests compare whole numbers without a tolerance.
 */
#include "Libraries/UI/NumberUI.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>

using namespace Engine;
using Libraries::UI::NumberUI;

namespace {

// Frames of an exact binary fraction of a second, so that counted times land on their values.
constexpr float STEP = 0.125f;

class NumberUITest : public TestSupport::WorldTest {
protected:
    // A label and its counter, clamped to 0..100 unless the fields say otherwise.
    void Load(const std::string& fields = R"("m_MinValue": 0, "m_MaxValue": 100)") {
        // The fields are pasted after a trailing comma, so they must hold at least one JSON
        // member. m_Text names the object that carries the Text, here the counter's own object.
        const std::string doc = R"({"name": "T", "objects": [{"name": "Score", "components": [
            {"type": "Text"}, {"type": "NumberUI", "m_Text": "Score", )" +
                                fields + "}]}]}";
        World().BeginActivationBatch();
        const bool ok = SceneLoader::LoadSceneDocument(*World().ActiveScene(), Json::parse(doc), "number-ui");
        World().EndActivationBatch();
        // A failed ASSERT leaves only this helper, not the calling test, and it needs a void
        // function, so Load reports nothing back.
        ASSERT_TRUE(ok);
    }
    // Looked up anew on every call, so it still finds the right component after a test has
    // replaced m_World. The object named Score must exist: the result is dereferenced unchecked.
    NumberUI& Number() { return *World().ActiveScene()->Find("Score")->GetComponent<NumberUI>(); }
    UI::Text& Label() { return *World().ActiveScene()->Find("Score")->GetComponent<UI::Text>(); }
    // The owner's part: one UpdateMain per frame.
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame count instead of cutting down: 0.625 s gives 5.5,
        // so 5 frames.
        for (int i = 0; i < static_cast<int>(seconds / STEP + 0.5f); ++i) {
            Frame(STEP);
            // The frame comes first, so that the counter's update already sees the time that has
            // passed.
            Number().UpdateMain();
        }
    }
};

} // namespace

TEST_F(NumberUITest, SettingAValueShowsItClampedAtOnce) {
    Load();
    Number().SetValue(150);
    EXPECT_EQ(Number().Value(), 100);
    EXPECT_EQ(Number().DisplayValue(), 100);
    EXPECT_EQ(Label().GetText(), "100");
    Number().SetValue(-5);
    EXPECT_EQ(Number().DisplayValue(), 0);
    EXPECT_EQ(Label().GetText(), "0");
}

TEST_F(NumberUITest, ACountRunsLinearlyOverItsDurationAndThenStops) {
    Load();
    Number().Init(0);
    Number().SetValue(50, 1.0f);
    EXPECT_EQ(Number().Value(), 50);
    EXPECT_EQ(Number().DisplayValue(), 0) << "the count starts from the shown value";
    Run(0.5f);
    EXPECT_EQ(Number().DisplayValue(), 25);
    EXPECT_EQ(Label().GetText(), "25");
    Run(0.5f);
    EXPECT_EQ(Number().DisplayValue(), 50);
    EXPECT_EQ(Label().GetText(), "50");

    // A finished count does not come back: lowering the clamp and raising it again leaves 40.
    Number().SetMaxValue(40);
    // If the count to 50 were still alive, the two frames that follow would show 50 again under
    // the raised limit.
    Number().SetMaxValue(100);
    Run(0.25f);
    EXPECT_EQ(Number().DisplayValue(), 40);
}

TEST_F(NumberUITest, CountedValuesAreTruncatedTowardZeroBothWays) {
    struct Case {
        int from, to;
        float at;
        int shown;
    };
    // The expected value is from + (to - from) * at, cut toward zero: 10 to 0 at 0.125 gives 8.75,
    // shown as 8.
    const Case cases[] = {
        {0, 7, 0.5f, 3},      // 3.5
        {10, 0, 0.125f, 8},   // 8.75, counting down
        {5, -5, 0.625f, -1},  // -1.25: toward zero, not down to -2
        {-9, 0, 0.5f, -4},    // -4.5
        {100, 90, 0.75f, 92}, // 92.5
    };
    for (const Case& c : cases) {
        // The old world goes before the clock is reset, and the new one needs a scene before Load,
        // which writes into the active scene.
        m_World.reset();
        Time::Reset();
        m_World = std::make_unique<Engine::World>();
        m_World->CreateScene("Test");
        // The minimum lies below zero so that the negative cases reach the truncation instead of
        // being clamped to 0.
        Load(R"("m_MinValue": -100, "m_MaxValue": 100)");
        Number().Init(c.from);
        Number().SetValue(c.to, 1.0f);
        Run(c.at);
        EXPECT_EQ(Number().DisplayValue(), c.shown) << c.from << " to " << c.to << " at " << c.at;
    }
}

TEST_F(NumberUITest, TheDisplayIsClampedWhileCountingTowardAnUnclampedEnd) {
    Load();
    Number().Init(0);
    // Value is clamped to 100, but the count still heads for 200: 50 after two frames, 150 after
    // six, which is shown as 100.
    Number().SetValue(200, 1.0f);
    EXPECT_EQ(Number().Value(), 100);
    Run(0.25f);
    EXPECT_EQ(Number().DisplayValue(), 50) << "halfway to 200 counts twice as fast as to 100";
    Run(0.5f);
    EXPECT_EQ(Number().DisplayValue(), 100);
}

TEST_F(NumberUITest, CompleteJumpsToTheEndOnlyWhileACountRuns) {
    Load();
    Number().Init(0);
    Number().SetValue(50, 1.0f);
    Run(0.25f);
    EXPECT_EQ(Number().DisplayValue(), 12);
    Number().Complate();
    EXPECT_EQ(Number().DisplayValue(), 50);
    EXPECT_EQ(Number().Value(), 50);
    EXPECT_EQ(Label().GetText(), "50");
    Number().SetValue(20);
    // A second call must find nothing to finish. Had the old end been kept, the display would
    // return to 50.
    Number().Complate();
    EXPECT_EQ(Number().DisplayValue(), 20) << "the completed count is over";
    Run(1.0f);
    EXPECT_EQ(Number().DisplayValue(), 20);
}

TEST_F(NumberUITest, NoCountRunsWithoutADurationAndSettingAtOnceStopsOne) {
    Load();
    Number().Init(0);
    // Value moves to 30 while the display stays at 0, since no count starts and nothing is shown
    // at once.
    for (float duration : {0.0f, -1.0f}) {
        Number().SetValue(30, duration);
        EXPECT_EQ(Number().Value(), 30);
        Run(0.5f);
        EXPECT_EQ(Number().DisplayValue(), 0) << duration;
    }
    // The count starts from the shown 0, not from the stored 30: halfway gives 40, where a start
    // at 30 would give 55.
    Number().SetValue(80, 1.0f);
    Run(0.5f);
    EXPECT_EQ(Number().DisplayValue(), 40);
    Number().SetValue(10);
    Run(1.0f);
    EXPECT_EQ(Number().DisplayValue(), 10);
}

TEST_F(NumberUITest, ClampLimitsPullInTheCurrentValues) {
    Load();
    Number().Init(50);
    Number().SetMaxValue(20);
    EXPECT_EQ(Number().Value(), 20);
    EXPECT_EQ(Number().DisplayValue(), 20);
    EXPECT_EQ(Label().GetText(), "20");
    // The minimum now lies above the maximum of 20, a state the setters accept.
    Number().SetMinValue(30);
    EXPECT_EQ(Number().Value(), 30) << "below the minimum gives the minimum, before the maximum is tested";
    EXPECT_EQ(Label().GetText(), "30");
    Number().SetMinValue(5);
    Number().SetMaxValue(100);
    Number().Init();
    EXPECT_EQ(Number().DisplayValue(), 5) << "Init() starts at the minimum";
}

TEST_F(NumberUITest, TheLabelIsRebuiltOnlyWhenTheShownValueChangesExceptByInit) {
    Load();
    Number().Init(10);
    Number().SetValue(11, 1.0f);
    Run(0.125f);
    // Taken after the first counted frame, so the redraw made by Init is not part of the
    // comparison.
    const unsigned version = Label().Version();
    Run(0.5f);
    EXPECT_EQ(Label().Version(), version) << "10.125 and 10.625 both show 10";
    // Written behind the counter's back, this text survives until the counter really redraws.
    Label().SetText("stale");
    Number().SetValue(10);
    EXPECT_EQ(Label().GetText(), "stale") << "the shown value did not change";
    Number().Init(10);
    EXPECT_EQ(Label().GetText(), "10");
}

TEST_F(NumberUITest, TheFormatShapesTheLabelAndABrokenOneFallsBackToDecimal) {
    struct Case {
        const char* format;
        const char* shown; // for the value 1234
        bool broken;
    };
    const Case cases[] = {
        {"", "1234", false},
        {"{} pt", "1234 pt", false},
        {"{:06}", "001234", false},
        {"{{{}}}", "{1234}", false},
        {"{:q}", "1234", true},
        {"{", "1234", true},
        // Numeric formats of other platforms have no field for the number: they would show
        // their own letters.
        {"D5", "1234", true},
        {"N0", "1234", true},
        {"#,##0", "1234", true},
        {"{{}}", "1234", true},
    };
    Load(R"("m_MinValue": 0, "m_MaxValue": 10000)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Going back to the plain format before the capture opens keeps the previous case's error
        // out of this count.
        Number().SetFormat("");
        Number().Init(1234);
        LogCapture log;
        Number().SetFormat(c.format);
        EXPECT_EQ(Label().GetText(), c.shown);
        // The shown value has to change for a redraw, so 1235 and back to 1234 forces two of them
        // under the same format.
        Number().SetValue(1235);
        Number().SetValue(1234);
        EXPECT_EQ(Label().GetText(), c.shown);
        EXPECT_EQ(log.Count(LogLevel::Error), c.broken ? 1 : 0)
            << "one line for a broken format, not one per redraw";
        if (c.broken) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.format));
        }
    }
}

TEST_F(NumberUITest, ALabelMissingFromTheSceneIsReportedAndCountingStillWorks) {
    LogCapture log;
    // Load is not used because it would add both the Text and its reference. Label() has nothing
    // to return in this test.
    const std::string doc = R"({"name": "T", "objects": [{"name": "Score", "components": [
        {"type": "NumberUI", "m_MaxValue": 100}]}]})";
    World().BeginActivationBatch();
    SceneLoader::LoadSceneDocument(*World().ActiveScene(), Json::parse(doc), "number-ui");
    World().EndActivationBatch();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_Text"));
    Number().Init(0);
    Number().SetValue(100, 1.0f);
    Run(1.0f);
    EXPECT_EQ(Number().DisplayValue(), 100);
}

TEST_F(NumberUITest, CountingToTheTopOfTheIntRangeDoesNotWrap) {
    // No maximum is given, so the default one has to let the largest int through. The nearest
    // float to 2147483647 is 2147483648, one more than an int holds, so the end of the count
    // cannot simply be a float cast back.
    Load(R"("m_MinValue": 0)");
    Number().Init(0);
    Number().SetValue(2147483647, 1.0f);
    Run(1.0f);
    EXPECT_EQ(Number().DisplayValue(), 2147483647);
}

// The format is checked when it is set, a redraw only formats: a broken one from the scene is
// reported as the scene loads, before anything is drawn, and one on a label that was never
// active is checked at its first redraw.
TEST_F(NumberUITest, AFormatFromTheSceneIsCheckedOnceBeforeTheFirstRedraw) {
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "never active");
        m_World.reset();
        Time::Reset();
        m_World = std::make_unique<Engine::World>();
        m_World->CreateScene("Test");
        // Opened before the load, because the active label reports its format during it.
        LogCapture log;
        const std::string doc = std::string(R"({"name": "T", "objects": [{"name": "Score", "active": )") +
                                (active ? "true" : "false") + R"(, "components": [
            {"type": "Text"}, {"type": "NumberUI", "m_Text": "Score", "m_Format": "D5"}]}]})";
        World().BeginActivationBatch();
        ASSERT_TRUE(SceneLoader::LoadSceneDocument(*World().ActiveScene(), Json::parse(doc), "number-ui"));
        World().EndActivationBatch();
        EXPECT_EQ(log.Count(LogLevel::Error), active ? 1 : 0);
        // For the label that was never active this is the first redraw and brings the error. The
        // second value must add none, so both passes end with one.
        Number().SetValue(42);
        Number().SetValue(43);
        EXPECT_EQ(Label().GetText(), "43");
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "'D5'"));
    }
}
