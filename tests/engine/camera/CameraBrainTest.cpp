/*
 * Steps a world frame by frame and checks where the brain puts the real camera. The brain picks
 * the enabled virtual camera with the highest priority, and the tests steer it by changing
 * priorities, enabled state and targets between frames. A change shows at the next Frame(), so
 * each test runs one before reading the pose. A first pick is a cut, while a later switch blends
 * from the pose on screen over 60 frames, one second.
 */
#include "engine/camera/CameraBrain.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class CameraBrainTest : public TestSupport::WorldTest {
protected:
    // Camera and brain share one object, so the transform the brain moves is the one
    // CameraPosition() reads.
    CameraBrainTest() {
        SceneObject* obj = SceneObject::Create("Main Camera");
        camera = obj->AddComponent<Camera>();
        brain = obj->AddComponent<CameraBrain>();
    }
    // A virtual camera holding a fixed pose.
    VirtualCamera* Fixed(const char* name, Vector3 position, int priority, float fov = 50.0f) {
        SceneObject* obj = SceneObject::Create(name);
        obj->GetTransform()->SetPosition(position);
        auto* v = obj->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        v->SetFieldOfView(fov);
        return v;
    }
    Vector3 CameraPosition() const { return camera->GetTransform()->Position(); }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

} // namespace

TEST_F(CameraBrainTest, HighestPriorityWinsAndTheFirstPickIsACut) {
    VirtualCamera* low = Fixed("Low", {0, 0, 0}, 5);
    VirtualCamera* high = Fixed("High", {10, 0, 0}, 100, 40.0f);
    // There is no earlier pose to blend from, so one frame is enough to reach High's position and
    // field of view.
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraPosition(), Vector3(10, 0, 0));
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 40.0f);
    EXPECT_TRUE(high->IsLive());
    EXPECT_FALSE(low->IsLive());
}

TEST_F(CameraBrainTest, SwitchingBlendsWithEaseInAndOutOverOneSecond) {
    VirtualCamera* a = Fixed("A", {0, 0, 0}, 10, 40.0f);
    VirtualCamera* b = Fixed("B", {10, 0, 0}, 5, 60.0f);
    Frame();
    // Raising B above A's 10 causes the switch; neither camera is enabled or disabled for it.
    b->SetPriority(20);
    Frame(); // the switch: still showing A
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_EQ(brain->BlendFrom(), a);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_TRUE(b->IsLive());
    EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-5f);

    Frames(15); // a quarter of the way in time, less than a quarter in distance
    EXPECT_NEAR(brain->BlendProgress(), 0.25f, 1e-4f);
    // Smoothstep is 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, so x is about 1.56
    // where a linear blend would give 2.5.
    EXPECT_NEAR(CameraPosition().x, 10.0f * Math::SmoothStep01(0.25f), 1e-3f);
    EXPECT_LT(CameraPosition().x, 2.5f);
    Frames(15);
    EXPECT_NEAR(CameraPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(camera->FieldOfView(), 50.0f, 1e-3f);
    // 15 + 15 + 28 = 58 frames after the switch, just short of the end; the two that follow
    // complete the 60.
    Frames(28);
    EXPECT_TRUE(brain->IsBlending());
    Frames(2);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(CameraPosition().x, 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 60.0f);
    EXPECT_FALSE(a->IsLive());
}

TEST_F(CameraBrainTest, DisablingTheActiveCameraFallsBackAndTiesGoToTheLastEnabled) {
    brain->SetDefaultBlendTime(0.0f); // cuts, to read poses directly
    VirtualCamera* first = Fixed("First", {1, 0, 0}, 10);
    VirtualCamera* second = Fixed("Second", {2, 0, 0}, 10);
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), second);
    second->SetEnabled(false);
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), first);
    EXPECT_EQ(CameraPosition(), Vector3(1, 0, 0));
    second->SetEnabled(true);
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), second);

    // With no virtual camera left the camera stays where it was.
    first->GetSceneObject()->SetActive(false);
    second->GetSceneObject()->SetActive(false);
    // Second was shown last, so its position, x = 2, is what must remain.
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(CameraPosition(), Vector3(2, 0, 0));
}

TEST_F(CameraBrainTest, InterruptedBlendStartsFromWhatIsOnScreen) {
    Fixed("A", {0, 0, 0}, 10);
    VirtualCamera* b = Fixed("B", {10, 0, 0}, 5);
    VirtualCamera* c = Fixed("C", {0, 0, 10}, 1);
    Frame();
    b->SetPriority(20);
    // The first of the 31 frames is the switch itself at progress 0; the other 30 are half of the
    // blend.
    Frames(31); // halfway to B
    const Vector3 midway = CameraPosition();
    EXPECT_NEAR(midway.x, 5.0f, 1e-3f);
    c->SetPriority(30);
    Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), c);
    // Starting from B's own pose instead would make the camera jump from x = 5 to x = 10 in this
    // frame.
    EXPECT_NEAR(Math::Distance(CameraPosition(), midway), 0.0f, 1e-4f);
    Frames(60);
    EXPECT_NEAR(Math::Distance(CameraPosition(), {0, 0, 10}), 0.0f, 1e-4f);
}

TEST_F(CameraBrainTest, FollowAndLookAtTrackMovingTargets) {
    SceneObject* player = SceneObject::Create("Player");
    VirtualCamera* v = Fixed("Follow", {0, 0, 0}, 10);
    v->SetFollow(player->GetTransform());
    v->SetLookAt(player->GetTransform());
    v->SetFollowOffset({0, 6, -8});
    Frame();
    player->GetTransform()->SetPosition({3, 0, 4});
    // With no damping set, one frame reaches the target plus the offset: (3, 0, 4) + (0, 6, -8) =
    // (3, 6, -4).
    Frame();
    EXPECT_NEAR(Math::Distance(CameraPosition(), {3, 6, -4}), 0.0f, 1e-4f);
    const Vector3 toPlayer = Math::Normalized(Vector3(3, 0, 4) - CameraPosition());
    // Both vectors have length 1, so a dot product of 1 means they point the same way.
    EXPECT_NEAR(glm::dot(camera->GetTransform()->Forward(), toPlayer), 1.0f, 1e-5f);

    // With damping the camera lags behind but still aims at the target.
    v->SetDamping(0.5f);
    player->GetTransform()->SetPosition({13, 0, 4});
    Frame();
    const float x = CameraPosition().x;
    // The target jumped 10 units along x, and one frame may cover more than nothing but less than
    // a tenth of that.
    EXPECT_GT(x, 3.0f);
    EXPECT_LT(x, 4.0f);
    // The aim is worked out from the lagging position, since the camera has to look at the target
    // from where it is now and not from where it will settle.
    const Vector3 aim = Math::Normalized(Vector3(13, 0, 4) - CameraPosition());
    EXPECT_NEAR(glm::dot(camera->GetTransform()->Forward(), aim), 1.0f, 1e-5f);
    // Five seconds are ten times the damping value, long enough for the rest of the distance to
    // shrink below 0.01.
    RunSeconds(5.0f);
    EXPECT_NEAR(CameraPosition().x, 13.0f, 1e-2f);
}
