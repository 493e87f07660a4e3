/*
 * Checks how a target group sums up its members as one weighted centre and one bounding radius,
 * and how a virtual camera uses them to keep the members in view. In the framing test the brain
 * carries the virtual camera's result over to the real camera during a frame, so positions are
 * read only after Frame.
 */
#include "engine/camera/TargetGroup.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class TargetGroupTest : public TestSupport::WorldTest {
protected:
    TargetGroupTest() {
        SceneObject* obj = SceneObject::Create("Group");
        obj->GetTransform()->SetPosition({-1, -1, -1});
        group = obj->AddComponent<TargetGroup>();
    }
    Transform* Member(const char* name, Vector3 position) {
        SceneObject* obj = SceneObject::Create(name);
        obj->GetTransform()->SetPosition(position);
        return obj->GetTransform();
    }
    TargetGroup* group = nullptr;
};

} // namespace

TEST_F(TargetGroupTest, CentreIsWeightedAndRadiusHoldsEveryMember) {
    EXPECT_TRUE(group->IsEmpty());
    // Without members the centre falls back to the group's own position, which the fixture sets
    // away from the origin so that a zero default would fail here.
    EXPECT_EQ(group->Center(), Vector3(-1, -1, -1));
    EXPECT_EQ(group->BoundingRadius(), 0.0f);

    Transform* a = Member("A", {0, 0, 0});
    Transform* b = Member("B", {4, 0, 0});
    Transform* ignored = Member("Ignored", {100, 0, 0});
    group->AddMember(a, 3.0f, 1.0f);
    group->AddMember(b, 1.0f, 2.0f);
    group->AddMember(ignored, 0.0f, 1.0f);
    EXPECT_FALSE(group->IsEmpty());
    // The centre is (3 * 0 + 1 * 4) / 4 = 1. The member of weight 0 adds nothing and is also left
    // out of the radius, which would otherwise reach 99 + 1 = 100.
    EXPECT_NEAR(group->Center().x, 1.0f, 1e-5f);
    EXPECT_NEAR(group->BoundingRadius(), 3.0f + 2.0f, 1e-5f); // B is 3 from the centre, radius 2
    EXPECT_EQ(group->FindMember(b), 1);

    group->RemoveMember(a);
    EXPECT_EQ(group->FindMember(a), -1);
    EXPECT_NEAR(group->Center().x, 4.0f, 1e-5f);

    World().Destroy(b->GetSceneObject());
    Frame();
    // The member of weight 0 was never removed, yet the group counts as empty and the centre falls
    // back again.
    EXPECT_TRUE(group->IsEmpty());
    EXPECT_EQ(group->Center(), Vector3(-1, -1, -1));
}

TEST_F(TargetGroupTest, VirtualCameraFramesTheWholeGroup) {
    SceneObject* camObj = SceneObject::Create("Main Camera");
    Camera* camera = camObj->AddComponent<Camera>();
    camObj->AddComponent<CameraBrain>();
    auto* v = SceneObject::Create("Group Camera")->AddComponent<VirtualCamera>();
    v->SetTargetGroup(group);
    v->SetFollowOffset({0, 1, -1});

    const Vector3 spots[] = {{-6, 0, 0}, {6, 0, 2}, {0, 0, -5}};
    std::vector<Transform*> members;
    for (const Vector3& p : spots) {
        members.push_back(Member("M", p));
        group->AddMember(members.back(), 1.0f, 1.0f);
    }
    Frame();
    const Vector3 toCentre = Math::Normalized(group->Center() - camObj->GetTransform()->Position());
    EXPECT_NEAR(glm::dot(camObj->GetTransform()->Forward(), toCentre), 1.0f, 1e-5f);
    for (Transform* m : members) {
        const Vector3 s = camera->WorldToScreenPoint(m->Position());
        EXPECT_GT(s.z, 0.0f);
        EXPECT_GT(s.x, 0.0f);
        EXPECT_LT(s.x, 720.0f);
        EXPECT_GT(s.y, 0.0f);
        EXPECT_LT(s.y, 1280.0f);
    }
    // A wider group pushes the camera further back.
    const float before = Math::Distance(camObj->GetTransform()->Position(), group->Center());
    // With equal weights the centre's x moves from 0 to (-20 + 6 + 0) / 3, about -4.67, so the
    // distance below is measured to the new centre.
    members[0]->SetPosition({-20, 0, 0});
    Frame();
    EXPECT_GT(Math::Distance(camObj->GetTransform()->Position(), group->Center()), before + 5.0f);
}
