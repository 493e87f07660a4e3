/*
 * Builds small hierarchies through SceneObject::Create and checks how their transforms behave:
 * world placement, reparenting, path lookup, sibling order and inherited activity. Each test names
 * the parent at creation or attaches it later with SetParent, then compares world values with
 * local ones. Objects land in the active scene that WorldTest supplies, and vectors are compared
 * per component with a small tolerance.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
class TransformTest : public TestSupport::WorldTest {};
} // namespace

TEST_F(TransformTest, WorldPlacementComposesThroughTheHierarchy) {
    Transform* a = SceneObject::Create("A")->GetTransform();
    Transform* b = SceneObject::Create("B", a)->GetTransform();
    Transform* c = SceneObject::Create("C", b)->GetTransform();
    a->SetLocalPosition({10, 0, 0});
    a->SetLocalEulerAngles({0, 90, 0});
    a->SetLocalScale({2, 2, 2});
    b->SetLocalPosition({0, 0, 1});
    c->SetLocalPosition({1, 0, 0});
    // B: forward of A is +X, scaled by 2.
    ExpectNear(b->Position(), {12, 0, 0});
    // C sits at (1, 0, 1) in A's space. Scaling gives (2, 0, 2), and the 90 degree yaw turns +Z
    // into +X and +X into -Z, so the offset from A is (2, 0, -2).
    ExpectNear(c->Position(), {12, 0, -2});
    ExpectNear(c->LossyScale(), {2, 2, 2});
    ExpectNear(c->Forward(), {1, 0, 0});
    // Moving the root moves the cached descendants (lazy world matrices stay correct).
    a->SetLocalPosition({0, 5, 0});
    ExpectNear(c->Position(), {2, 5, -2});
    ExpectNear(c->InverseTransformPoint(c->Position()), {0, 0, 0});
    // Setting a world position on a child solves for the local one.
    c->SetPosition({0, 5, 0});
    // The target is A's own origin, so it is (0, 0, 0) in A's space, and taking off B's local (0,
    // 0, 1) leaves (0, 0, -1).
    ExpectNear(c->LocalPosition(), {0, 0, -1});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocal) {
    Transform* p = SceneObject::Create("P")->GetTransform();
    p->SetPosition({5, 0, 0});
    p->SetLocalScale({2, 2, 2});
    Transform* kept = SceneObject::Create("Kept")->GetTransform();
    kept->SetPosition({1, 2, 3});
    // Keeping the world placement means the local scale must become 0.5 to cancel the parent's 2.
    kept->SetParent(p, true);
    ExpectNear(kept->Position(), {1, 2, 3});
    ExpectNear(kept->LossyScale(), {1, 1, 1});
    Transform* local = SceneObject::Create("Local")->GetTransform();
    local->SetPosition({1, 0, 0});
    local->SetParent(p, false);
    ExpectNear(local->LocalPosition(), {1, 0, 0});
    // The kept local x of 1 is doubled by the parent's scale and added to its position: 5 + 2 * 1
    // = 7.
    ExpectNear(local->Position(), {7, 0, 0});
    // Back to the root: it rejoins the scene's roots.
    local->SetParent(nullptr, true);
    ExpectNear(local->Position(), {7, 0, 0});
    EXPECT_EQ(World().ActiveScene()->RootObjects().back(), local->GetSceneObject());
    // A cycle is refused.
    p->SetParent(kept, true);
    // Kept is already a child of P, so the refused call must leave P a root.
    EXPECT_EQ(p->Parent(), nullptr);
}

TEST_F(TransformTest, FindByPathAndSiblingOrder) {
    Transform* root = SceneObject::Create("Root")->GetTransform();
    Transform* a = SceneObject::Create("A", root)->GetTransform();
    SceneObject::Create("B", root);
    Transform* deep = SceneObject::Create("Deep", a)->GetTransform();
    EXPECT_EQ(root->Find("A/Deep"), deep);
    EXPECT_EQ(root->Find("A/Missing"), nullptr);
    // A transform searches below itself, while the scene's path begins with the root object's own
    // name.
    EXPECT_EQ(World().ActiveScene()->Find("Root/A/Deep"), deep->GetSceneObject());
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(1), a);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveObjectDeactivates) {
    SceneObject* off = SceneObject::Create("Off");
    off->SetActive(false);
    SceneObject* o = SceneObject::Create("O");
    EXPECT_TRUE(o->ActiveInHierarchy());
    o->GetTransform()->SetParent(off->GetTransform());
    EXPECT_FALSE(o->ActiveInHierarchy());
    // Only the inherited state changes; the object's own flag stays set.
    EXPECT_TRUE(o->ActiveSelf());
}
