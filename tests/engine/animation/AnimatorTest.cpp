/*
 * Runs an Animator over a small Walker/Body/LegL tree and reads back the clip time, the leg's
 * swing and the body's height. A test gives the animator a controller, sets the Walk parameter and
 * steps frames; in the walk cycle that one parameter feeds both the speed and the weight. Expected
 * times count 60 frames to the second, and curve values are offsets from the rest pose. The pieces
 * must exist before the controller is set, because their paths are looked up then.
 */
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"

#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// A walk cycle: the left leg swings +-30 degrees about x once a second, the body bobs.
constexpr const char* WALKER = R"({"type": "AnimatorController",
    "m_Parameters": [{"name": "Walk", "defaultValue": 0}],
    "m_Clips": [{"name": "Walk", "length": 1, "loop": true,
                 "speedParameter": "Walk", "speedScale": 2, "weightParameter": "Walk", "weightScale": 2,
                 "tracks": [{"path": "Body/LegL", "property": "rotation.x",
                             "curve": [[0, 0], [0.25, 30], [0.5, 0], [0.75, -30], [1, 0]]},
                            {"path": "Body", "property": "position.y",
                             "curve": [[0, 0], [0.25, 0.1], [0.5, 0], [0.75, 0.1], [1, 0]]}]}]})";

class AnimatorTest : public TestSupport::WorldTest {
protected:
    AnimatorTest() {
        walker = SceneObject::Create("Walker");
        body = SceneObject::Create("Body", walker->GetTransform())->GetTransform();
        // A rest height other than 0 tells an added offset from an overwritten one: the bob's peak
        // must give 1 + 0.1, not 0.1.
        body->SetLocalPosition({0, 1, 0});
        leg = SceneObject::Create("LegL", body)->GetTransform();
        // Turned at rest, so a swing applied about the parent's x axis instead of the leg's own
        // would not read back as a plain x angle.
        leg->SetLocalRotation(Math::Euler(0, 90, 0));
        animator = walker->AddComponent<Animator>();
    }
    std::shared_ptr<AnimatorController> Load(const std::string& text) {
        assets.Write("Anim/Walker.json", text);
        return Assets::Load<AnimatorController>("Anim/Walker");
    }
    // Angle of the leg's swing about its own x axis, from its rest pose.
    float LegSwing() const {
        // The local rotation is rest * swing, so multiplying by the inverse of the rest rotation
        // on the left leaves the swing alone. The angles must match those set in the constructor.
        const Quaternion swing = glm::inverse(Math::Euler(0, 90, 0)) * leg->LocalRotation();
        const Vector3 e = Math::ToEuler(swing);
        // Folds the upper half of the circle to negative angles, so 330 reads as -30.
        return e.x > 180.0f ? e.x - 360.0f : e.x;
    }

    TestSupport::TempAssets assets;
    SceneObject* walker = nullptr;
    Transform* body = nullptr;
    Transform* leg = nullptr;
    Animator* animator = nullptr;
    // The hash and the name address the same parameter; the tests use both forms.
    const int WALK = Animator::StringToHash("Walk");
};

} // namespace

TEST_F(AnimatorTest, WalkParameterDrivesSpeedAndWeightOfTheCycle) {
    auto controller = Load(WALKER);
    ASSERT_TRUE(controller);
    animator->SetController(controller);
    EXPECT_TRUE(animator->HasParameter(WALK));

    Frames(30); // Walk is 0: no time passes and the pieces stay at rest
    EXPECT_EQ(animator->ClipTime(0), 0.0f);
    EXPECT_NEAR(LegSwing(), 0.0f, 1e-3f);
    EXPECT_NEAR(body->LocalPosition().y, 1.0f, 1e-6f);

    // Speed and weight are both 0.5 * 2 = 1, so 15 frames move the clip by 0.25, to the peak of
    // the swing.
    animator->SetFloat(WALK, 0.5f); // full weight, clip speed 1
    Frames(15);
    EXPECT_NEAR(animator->ClipTime(0), 0.25f, 1e-4f);
    EXPECT_NEAR(LegSwing(), 30.0f, 0.05f);
    EXPECT_NEAR(body->LocalPosition().y, 1.1f, 1e-4f);

    // Speed is 1 * 2 = 2, so 15 frames add 0.5 and reach 0.75. The weight product is 2 as well,
    // yet the swing stays at -30: weight stops at 1.
    animator->SetFloat("Walk", 1.0f); // twice as fast
    Frames(15);
    EXPECT_NEAR(animator->ClipTime(0), 0.75f, 1e-4f);
    EXPECT_NEAR(LegSwing(), -30.0f, 0.05f);
    // Half a second at speed 2 adds one whole length, so 1.75 comes back to 0.75.
    Frames(30); // wraps round
    EXPECT_NEAR(animator->ClipTime(0), 0.75f, 1e-3f);
    EXPECT_GE(animator->ClipTime(0), 0.0f);
    EXPECT_LT(animator->ClipTime(0), 1.0f);

    animator->SetFloat(WALK, 0.25f); // half weight
    Frames(1);
    // The new value slows the clip too, so the time is read back and the expected height is taken
    // from the curve at that moment.
    const float t = animator->ClipTime(0);
    EXPECT_NEAR(body->LocalPosition().y, 1.0f + 0.5f * controller->Clips()[0].tracks[1].curve.Evaluate(t),
                1e-5f);

    // The clip stands just past 0.75, where both curves are far from 0, so the rest pose here
    // comes from the weight alone.
    animator->SetFloat(WALK, 0.0f);
    Frames(1);
    EXPECT_NEAR(LegSwing(), 0.0f, 1e-3f);
    EXPECT_NEAR(body->LocalPosition().y, 1.0f, 1e-6f);
}

TEST_F(AnimatorTest, SwappingControllersPutsPiecesBackToRest) {
    animator->SetController(Load(WALKER));
    animator->SetFloat(WALK, 0.5f);
    Frames(15);
    ASSERT_GT(LegSwing(), 20.0f);
    // No frame runs after this call, so SetController itself has to restore the pose.
    animator->SetController(nullptr);
    EXPECT_NEAR(LegSwing(), 0.0f, 1e-3f);
    EXPECT_NEAR(body->LocalPosition().y, 1.0f, 1e-6f);
    EXPECT_FALSE(animator->HasParameter(WALK));
}

TEST_F(AnimatorTest, BadPropertyIsALoadErrorNamingFileAndPath) {
    LogCapture log;
    auto controller = Load(R"({"type": "AnimatorController",
        "m_Clips": [{"name": "Bad", "tracks": [{"path": "Body", "property": "rotation.w"}]}]})");
    // A bad track is logged but does not fail the load: the controller is still returned.
    ASSERT_TRUE(controller);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Walker"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/m_Clips/0/tracks/0/property"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "rotation.w"));
}

TEST_F(AnimatorTest, MissingPiecesAndUndeclaredParametersAreReportedOnce) {
    LogCapture log;
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("Walk");
    AnimationClip clip;
    clip.name = "Walk";
    clip.speedParameter = "Run";
    // This path has no object in the tree, while the next track's does. One bad track must not
    // stop the other.
    clip.tracks.push_back({"Body/Tail", {}, AnimationCurve::Constant(0, 1, 45)});
    clip.tracks.push_back({"Body/LegL", {}, AnimationCurve::Constant(0, 1, 10)});
    controller->AddClip(clip);
    animator->SetController(controller);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Body/Tail"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Run'"));

    for (int i = 0; i < 5; ++i)
        animator->SetFloat("Jump", 1.0f);
    // Five calls give one warning. The missing piece and the undeclared speed parameter are logged
    // as errors, so they do not enter this count.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(animator->GetFloat("Jump"), 0.0f);

    // A constant curve gives 10 at any clip time, so the result does not depend on the speed.
    Frames(2); // the piece that exists still plays
    EXPECT_NEAR(LegSwing(), 10.0f, 0.05f);
}

TEST_F(AnimatorTest, ControllerNamedInSceneDataIsBound) {
    assets.Write("Anim/Walker.json", WALKER);
    LogCapture log;
    World().BeginActivationBatch(); // as a scene load: woken once the whole tree is built
    ASSERT_TRUE(SceneLoader::LoadSceneDocument(*World().ActiveScene(), nlohmann::json::parse(R"({"objects": [
        {"name": "Loaded", "children": [{"name": "Body", "children": [{"name": "LegL"}]}],
         "components": [{"type": "Animator", "m_Controller": "Anim/Walker"}]}]})"),
                                               "scene"));
    World().EndActivationBatch();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    SceneObject* loaded = World().ActiveScene()->Find("Loaded");
    auto* a = loaded->GetComponent<Animator>();
    EXPECT_TRUE(a->HasParameter(WALK));
    a->SetFloat(WALK, 0.5f);
    Frames(15);
    // This leg has no rest rotation, so its x angle is the swing itself.
    EXPECT_NEAR(Math::ToEuler(loaded->GetTransform()->Find("Body/LegL")->LocalRotation()).x, 30.0f, 0.05f);

    // A controller written into the field after creation is bound as well.
    animator->SetController(nullptr);
    LoadContext ctx("late");
    // The controller was just cleared, so the parameter can be found again only through the field
    // written here.
    TypeRegistry::ReadComponentFields(*animator, {{"m_Controller", "Anim/Walker"}}, ctx);
    animator->OnValidate();
    EXPECT_TRUE(animator->HasParameter(WALK));
}
