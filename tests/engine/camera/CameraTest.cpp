/*
 * Checks the camera's mapping between world space and screen pixels in both directions, and the
 * choice of the main camera. The fixture places one camera before each test, and the expected
 * numbers follow from where it stands and from a view of 720 by 1280 pixels with its origin at the
 * bottom left.
 */
#include "engine/camera/Camera.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class CameraTest : public TestSupport::WorldTest {
protected:
    CameraTest() {
        SceneObject* obj = SceneObject::Create("Camera");
        obj->GetTransform()->SetPosition({0, 2, -10});
        camera = obj->AddComponent<Camera>();
    }
    Camera* camera = nullptr;
};

} // namespace

TEST_F(CameraTest, WorldPointsLandOnPixelsFromTheBottomLeft) {
    // The point shares the camera's x and y and lies 10 units ahead, so it lands on the centre
    // pixel, half of 720 by 1280, with a depth of 10.
    const Vector3 ahead = camera->WorldToScreenPoint({0, 2, 0});
    EXPECT_NEAR(ahead.x, 360.0f, 1e-2f);
    EXPECT_NEAR(ahead.y, 640.0f, 1e-2f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);

    const Vector3 upRight = camera->WorldToScreenPoint({1, 3, 0});
    EXPECT_GT(upRight.x, 360.0f);
    EXPECT_GT(upRight.y, 640.0f);
    // Square pixels: one metre across and one metre up cover the same number of pixels.
    EXPECT_NEAR(upRight.x - 360.0f, upRight.y - 640.0f, 1e-2f);
    // The top edge of the view is half the field of view above the axis.
    const float top = 10.0f * std::tan(25.0f * Math::Deg2Rad);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 2 + top, 0}).y, 1280.0f, 0.05f);

    EXPECT_LT(camera->WorldToScreenPoint({0, 2, -20}).z, 0.0f);
}

TEST_F(CameraTest, RaysThroughPixelsComeBackToThosePixels) {
    camera->GetTransform()->SetRotation(Math::Euler(20, 35, 0));
    // The corners and an off-centre pixel would expose a mirrored or swapped axis that the centre
    // alone would hide.
    const Vector2 pixels[] = {{360, 640}, {0, 0}, {720, 1280}, {100, 900}};
    for (const Vector2& p : pixels) {
        const Ray ray = camera->ScreenPointToRay(p);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
        const Vector3 back = camera->WorldToScreenPoint(ray.GetPoint(25.0f));
        EXPECT_NEAR(back.x, p.x, 0.05f);
        EXPECT_NEAR(back.y, p.y, 0.05f);
        EXPECT_GT(back.z, 0.0f);
    }
    const Ray centre = camera->ScreenPointToRay({360, 640});
    EXPECT_NEAR(glm::dot(centre.direction, camera->GetTransform()->Forward()), 1.0f, 1e-4f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstLiveOne) {
    EXPECT_EQ(Camera::Main(), camera);
    SceneObject* tagged = SceneObject::Create("Tagged");
    tagged->SetTag(Camera::MAIN_CAMERA_TAG);
    Camera* main = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), main);
    // An inactive object's camera no longer qualifies, tag or not, so the choice falls back to the
    // untagged one.
    tagged->SetActive(false);
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}
