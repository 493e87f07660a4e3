/*
 * Runs Scaler and Rotator components in a live World, frame by frame, and compares the transforms
 * they leave behind. The Scaler tests share an object that has already been through one frame,
 * start a scale and then step through its duration in eighths of a second. Both forms of Scale are
 * used: a target vector, approached from the current scale, and a curve, whose value becomes the
 * scale on all three axes. The Rotator tests build their own World, fill in the axis and angle
 * through TypeRegistry and look at the object's directions after one simulated second.
 */
#include "Libraries/Transforms/Scaler.h"
#include "Libraries/Transforms/Rotator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneLoader.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Engine;
using Libraries::Transforms::Rotator;
using Libraries::Transforms::Scaler;

namespace {

// Frames of 1/8 s keep summed times exact.
constexpr float FRAME = 0.125f;

class ScalerTest : public TestSupport::WorldTest {
protected:
    ScalerTest() {
        object = SceneObject::Create("Model");
        scaler = object->AddComponent<Scaler>();
        // Without this frame the first Scale call of a test would be lost, as
        // ScaleBeforeTheFirstFrameIsDropped shows.
        Frame(FRAME); // its first frame puts it to sleep
    }
    Vector3 Scale() const { return object->GetTransform()->LocalScale(); }

    SceneObject* object = nullptr;
    Scaler* scaler = nullptr;
};

} // namespace

TEST_F(ScalerTest, SleepsUntilAsked) {
    EXPECT_FALSE(scaler->IsScaling());
    // A scale set from outside has to survive the frames, which shows that an idle Scaler does not
    // write to the transform.
    object->GetTransform()->SetLocalScale(Vector3(3.0f));
    Frames(4, FRAME);
    EXPECT_EQ(Scale(), Vector3(3.0f));
}

TEST_F(ScalerTest, LinearScaleReachesTheTargetExactlyAtTheEnd) {
    scaler->Scale(Vector3(2.0f), 0.5f);
    EXPECT_TRUE(scaler->IsScaling());
    EXPECT_EQ(Scale(), Vector3(1.0f));
    // Half a second is four frames, so two of them give 1 + 0.5 * (2 - 1) = 1.5. These values are
    // exact in binary, which is why plain equality works.
    Frames(2, FRAME);
    EXPECT_EQ(Scale(), Vector3(1.5f));
    EXPECT_TRUE(scaler->IsScaling());
    Frames(2, FRAME);
    EXPECT_EQ(Scale(), Vector3(2.0f));
    EXPECT_FALSE(scaler->IsScaling());
    Frames(2, FRAME);
    EXPECT_EQ(Scale(), Vector3(2.0f));
}

TEST_F(ScalerTest, NewScaleStartsFromTheScaleReachedSoFar) {
    scaler->Scale(Vector3(3.0f, 1.0f, 1.0f), 1.0f);
    Frames(4, FRAME); // halfway: x = 2
    // The new scale covers 2 to 0 in two frames, so the middle one shows 1. Starting again from
    // the original scale of 1 would show 0.5 there.
    scaler->Scale(Vector3(0.0f, 1.0f, 1.0f), 0.25f);
    EXPECT_EQ(Scale().x, 2.0f);
    Frames(1, FRAME);
    EXPECT_EQ(Scale().x, 1.0f);
    Frames(1, FRAME);
    EXPECT_EQ(Scale().x, 0.0f);
    EXPECT_FALSE(scaler->IsScaling());
}

TEST_F(ScalerTest, ZeroDurationEndsOnTheNextFrame) {
    scaler->Scale(Vector3(4.0f), 0.0f);
    EXPECT_EQ(Scale(), Vector3(1.0f));
    EXPECT_TRUE(scaler->IsScaling());
    Frame(FRAME);
    EXPECT_EQ(Scale(), Vector3(4.0f));
    EXPECT_FALSE(scaler->IsScaling());

    // The curve ends at 2, and that end must be reached although elapsed time and duration are
    // both zero and give no usable ratio.
    scaler->Scale(AnimationCurve::Linear(0, 0, 1, 2), 0.0f);
    Frame(0.0f); // even a frame that takes no time
    EXPECT_EQ(Scale(), Vector3(2.0f));
    EXPECT_FALSE(scaler->IsScaling());
}

TEST_F(ScalerTest, CurveScalesUniformlyAndAppliesItsStartAtOnce) {
    // The uneven start shows that curve values replace the old scale: multiplying by the final 1
    // would leave 5, 6, 7.
    object->GetTransform()->SetLocalScale({5, 6, 7});
    // Pops past full size and settles at 1.
    const AnimationCurve pop({{0, 0}, {0.5f, 1.2f}, {1, 1}});
    scaler->Scale(pop, 1.0f);
    EXPECT_EQ(Scale(), Vector3(0.0f));
    Frames(4, FRAME);
    EXPECT_NEAR(Scale().x, 1.2f, 1e-6f);
    EXPECT_EQ(Scale().x, Scale().z);
    Frames(4, FRAME);
    EXPECT_EQ(Scale(), Vector3(1.0f));
    EXPECT_FALSE(scaler->IsScaling());
}

TEST_F(ScalerTest, ScaleBeforeTheFirstFrameIsDropped) {
    SceneObject* fresh = SceneObject::Create("Fresh");
    auto* early = fresh->AddComponent<Scaler>();
    early->Scale(Vector3(2.0f), 0.25f);
    // Four frames last twice the requested 0.25 s, so a scale still at 1 means the request was
    // dropped and is not merely late.
    Frames(4, FRAME);
    EXPECT_FALSE(early->IsScaling());
    EXPECT_EQ(fresh->GetTransform()->LocalScale(), Vector3(1.0f));
}

TEST_F(ScalerTest, CurveReadsFromSceneData) {
    LogCapture log;
    nlohmann::json doc = nlohmann::json::parse(R"({"objects": [{"name": "Loaded", "components": [
        {"type": "Scaler", "m_ScaleCurve": {"keys": [[0, 0.5], [1, 1.5]]}, "m_Duration": 2}]}]})");
    World().BeginActivationBatch();
    const bool ok = SceneLoader::LoadSceneDocument(*World().ActiveScene(), doc, "test");
    // The batch is closed before the assertion, which leaves the test on failure and would
    // otherwise skip this call.
    World().EndActivationBatch();
    ASSERT_TRUE(ok);
    auto* loaded = World().ActiveScene()->Find("Loaded")->GetComponent<Scaler>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    Frame(FRAME);
    EXPECT_FALSE(loaded->IsScaling());
}

TEST(RotatorTest, QuarterTurnPerSecondAtAnyFrameRate) {
    for (int fps : {10, 30, 60, 144}) {
        Time::Reset();
        World world;
        world.CreateScene("Test");
        SceneObject* obj = SceneObject::Create("Fan");
        obj->GetTransform()->SetLocalRotation(Math::Euler(0, 0, 0));
        nlohmann::json fields = {{"m_Axis", {0, 1, 0}}, {"m_Angle", 90}};
        LoadContext ctx("test");
        auto* rotator = obj->AddComponent<Rotator>();
        TypeRegistry::ReadComponentFields(*rotator, fields, ctx);
        const float dt = 1.0f / static_cast<float>(fps);
        // As many frames as the rate make up one second, so 90 degrees about y carry forward from
        // +z to +x at each of the four rates.
        for (int i = 0; i < fps; ++i)
            world.RunFrame(dt);
        const Vector3 forward = obj->GetTransform()->Forward();
        EXPECT_NEAR(forward.x, 1.0f, 1e-3f) << fps << " fps";
        EXPECT_NEAR(forward.z, 0.0f, 1e-3f) << fps << " fps";
    }
}

TEST(RotatorTest, TurnsAboutItsOwnAxis) {
    Time::Reset();
    World world;
    world.CreateScene("Test");
    SceneObject* obj = SceneObject::Create("Tilted");
    obj->GetTransform()->SetLocalRotation(Math::Euler(0, 0, 90)); // own up is world -x
    LoadContext ctx("test");
    auto* rotator = obj->AddComponent<Rotator>();
    TypeRegistry::ReadComponentFields(*rotator, {{"m_Axis", {0, 1, 0}}, {"m_Angle", 45}}, ctx);
    for (int i = 0; i < 60; ++i)
        world.RunFrame(1.0f / 60.0f);
    // The own up axis stays put while the object spins about it.
    const Vector3 up = obj->GetTransform()->Up();
    EXPECT_NEAR(up.x, -1.0f, 1e-4f);
    const Vector3 forward = obj->GetTransform()->Forward();
    EXPECT_NEAR(forward.x, 0.0f, 1e-3f);
    // The roll about z leaves forward at +z, and 45 degrees about the object's own up tip it
    // towards +y. Turning about the world's up would give it an x part instead.
    EXPECT_NEAR(forward.y, std::sin(45.0f * Math::Deg2Rad), 1e-3f);
    EXPECT_NEAR(forward.z, std::cos(45.0f * Math::Deg2Rad), 1e-3f);
}
