/*
 * Checks the frame step settings from JSON text through to the frame that uses them. One group of
 * tests loads the settings from the shipped file, from temporary files and from no file at all,
 * comparing the four values and the captured error log. A rejected field keeps its default while a
 * valid neighbour in the same file still applies. The last test hands a tuning to the frame
 * builder and reads the shadow centre and radius back from the frame it builds, so a tuning has to
 * be set before the frame that should show it.
 */
#include "engine/framestep/FrameStepTuning.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/framestep/FrameBuilder.h"
#include "engine/gfx/RenderFrame.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Compares with exact equality, so the numbers expected here must be the same float literals that
// the defaults use. A failure is reported inside this helper, so a loop over cases needs a trace
// to tell which one failed.
void ExpectTuning(const FrameStepTuning& t, float focus, float radius, Color outline, float width) {
    EXPECT_EQ(t.shadowFocusDistance, focus);
    EXPECT_EQ(t.shadowRadius, radius);
    EXPECT_EQ(t.worldTextOutlineColor.r, outline.r);
    EXPECT_EQ(t.worldTextOutlineColor.g, outline.g);
    EXPECT_EQ(t.worldTextOutlineColor.b, outline.b);
    EXPECT_EQ(t.worldTextOutlineColor.a, outline.a);
    EXPECT_EQ(t.worldTextOutlineWidth, width);
}

const Color TODAY_OUTLINE(0.15f, 0.12f, 0.2f, 0.85f);

} // namespace

TEST(FrameStepTuning, DefaultsAndTheShippedFileAreTheGamesFraming) {
    // The built-in defaults and the shipped file are held to the same numbers, so changing one
    // without the other fails here.
    ExpectTuning(FrameStepTuning{}, 18.0f, 22.0f, TODAY_OUTLINE, 0.06f);
    LogCapture log;
    ExpectTuning(FrameStepTuning::Load(), 18.0f, 22.0f, TODAY_OUTLINE, 0.06f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "the shipped file reads cleanly";
}

TEST(FrameStepTuning, FieldsAreRangeCheckedAndKeepTheirDefaultsOnBadInput) {
    struct Case {
        const char* file;
        const char* logPart; // nullptr: no error line
        float focus, radius;
        Color outline;
        float width;
    };
    // Each row gives all four resulting values, not just the field under test. With a radius of 0
    // and a focus of 7, the focus becomes 7 while the radius stays 22. The value 1e300 is valid
    // JSON but too large for a float, so it has its own message.
    const Case cases[] = {
        {R"({"shadowFocusDistance": 30, "shadowRadius": 5.5, "worldTextOutlineColor": [1, 0, 0.5, 1],
             "worldTextOutlineWidth": 0.1})",
         nullptr, 30.0f, 5.5f, Color(1.0f, 0.0f, 0.5f, 1.0f), 0.1f},
        {R"({"shadowRadius": 40})", nullptr, 18.0f, 40.0f, TODAY_OUTLINE, 0.06f},
        {R"({})", nullptr, 18.0f, 22.0f, TODAY_OUTLINE, 0.06f},
        {R"({"shadowRadius": 0, "shadowFocusDistance": 7})", "/shadowRadius: 0 is outside 0.1..1000", 7.0f,
         22.0f, TODAY_OUTLINE, 0.06f},
        {R"({"shadowFocusDistance": -1})", "/shadowFocusDistance: -1 is outside", 18.0f, 22.0f, TODAY_OUTLINE,
         0.06f},
        {R"({"shadowFocusDistance": 1e300})", "/shadowFocusDistance: number is out of range", 18.0f, 22.0f,
         TODAY_OUTLINE, 0.06f},
        {R"({"shadowRadius": "far"})", "/shadowRadius: expected a number, found a string", 18.0f, 22.0f,
         TODAY_OUTLINE, 0.06f},
        {R"({"worldTextOutlineWidth": true})", "/worldTextOutlineWidth: expected a number", 18.0f, 22.0f,
         TODAY_OUTLINE, 0.06f},
        {R"({"worldTextOutlineWidth": 2})", "/worldTextOutlineWidth: 2 is outside 0..1", 18.0f, 22.0f,
         TODAY_OUTLINE, 0.06f},
        {R"({"worldTextOutlineColor": [0, 0, 0]})", "/worldTextOutlineColor: a colour is four numbers", 18.0f,
         22.0f, TODAY_OUTLINE, 0.06f},
        {R"({"worldTextOutlineColor": [0, 0, 1.5, 1]})", "/worldTextOutlineColor", 18.0f, 22.0f,
         TODAY_OUTLINE, 0.06f},
        {R"({"worldTextOutlineColor": "#FF0000"})", "/worldTextOutlineColor", 18.0f, 22.0f, TODAY_OUTLINE,
         0.06f},
        {R"({"shadowRadious": 3})", "/shadowRadious: no such frame step setting", 18.0f, 22.0f, TODAY_OUTLINE,
         0.06f},
        {R"([18, 22])", "expected an object of frame step settings, found an array", 18.0f, 22.0f,
         TODAY_OUTLINE, 0.06f},
        {R"({"shadowRadius": )", "FrameStep.json", 18.0f, 22.0f, TODAY_OUTLINE, 0.06f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TestSupport::TempAssets assets;
        assets.Write("Settings/FrameStep.json", c.file);
        // The capture has to exist before Load runs, because the error lines are written during
        // that call.
        LogCapture log;
        ExpectTuning(FrameStepTuning::Load(), c.focus, c.radius, c.outline, c.width);
        if (c.logPart) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.logPart));
            EXPECT_TRUE(log.Contains(LogLevel::Error, "Settings/FrameStep.json"))
                << "the line names the file";
        } else {
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        }
    }
    // Nothing is written into this asset folder, so Load finds no settings file.
    TestSupport::TempAssets none;
    LogCapture log;
    ExpectTuning(FrameStepTuning::Load(), 18.0f, 22.0f, TODAY_OUTLINE, 0.06f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a missing file is the defaults, quietly";
}

class FrameBuilderTuningTest : public TestSupport::WorldTest {};

TEST_F(FrameBuilderTuningTest, ShadowsSitOnTheGroundAheadOfTheCameraAsTuned) {
    SceneObject* obj = SceneObject::Create("Camera");
    obj->GetTransform()->SetPosition({0, 10, -20});
    obj->AddComponent<Camera>();
    FrameBuilder& step = World().GetSystem<FrameBuilder>();
    RenderFrame frame;
    step.BuildFrame(frame, {720, 1280});
    EXPECT_EQ(frame.environment.shadows.radius, 22.0f) << "the shipped tuning";
    // Follows the camera's forward direction for the default 18 units. The height of this point is
    // not compared, because the shadow centre is put on the ground rather than on the view line.
    const Vector3 ahead = frame.camera.position + frame.camera.Forward() * 18.0f;
    EXPECT_FLOAT_EQ(frame.environment.shadows.center.x, ahead.x);
    EXPECT_FLOAT_EQ(frame.environment.shadows.center.z, ahead.z);

    FrameStepTuning tuning;
    tuning.shadowFocusDistance = 5.0f;
    tuning.shadowRadius = 3.0f;
    // The same builder and frame are used again, so the second build must overwrite the shadow
    // values left by the first.
    step.SetTuning(tuning);
    step.BuildFrame(frame, {720, 1280});
    EXPECT_EQ(frame.environment.shadows.radius, 3.0f);
    const Vector3 near = frame.camera.position + frame.camera.Forward() * 5.0f;
    EXPECT_FLOAT_EQ(frame.environment.shadows.center.x, near.x);
    EXPECT_EQ(frame.environment.shadows.center.y, 0.0f);
    EXPECT_FLOAT_EQ(frame.environment.shadows.center.z, near.z);
}
