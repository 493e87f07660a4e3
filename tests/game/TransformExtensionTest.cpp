/*
 * Checks the TransformExtension helpers against values worked out from a transform's state just
 * before the call or from the numbers of a small layout. For positions and scales, tables of
 * operations run in order on one child, each entry starting from what the one before left behind.
 * For rectangles, a tree below a canvas is measured: how far a rectangle and its branch reach from
 * the pivot, which branches are left out and how scales carry down. Each test gets its objects
 * anew from its fixture, and the rectangle fixture also resets the shared Screen state before and
 * after.
 */
#include "TransformExtension.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Screen.h"
#include "support/TestWorld.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using Engine::SceneObject;
using Engine::Transform;
using Engine::Vector2;
using Engine::Vector3;
using Engine::UI::RectTransform;

namespace {

// An absolute tolerance for both fixtures: values that pass through a turned and scaled parent and
// back pick up rounding errors, so exact equality would be too strict.
constexpr float EPS = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, EPS) << what;
    EXPECT_NEAR(actual.y, expected.y, EPS) << what;
    EXPECT_NEAR(actual.z, expected.z, EPS) << what;
}

// A child under a moved, turned and scaled parent, so world and local values differ.
class TransformExtensionTest : public TestSupport::WorldTest {
protected:
    // The parent's quarter turn and its scale of 2 make a helper that mixes up world and local
    // space give a wrong number, where an unturned, unscaled parent at the origin would hide the
    // mistake.
    TransformExtensionTest() {
        parent = SceneObject::Create("Parent");
        parent->GetTransform()->SetPosition({10, 20, 30});
        parent->GetTransform()->SetLocalEulerAngles({0, 90, 0});
        parent->GetTransform()->SetLocalScale({2, 2, 2});
        child = SceneObject::Create("Child", parent->GetTransform())->GetTransform();
        child->SetLocalPosition({1, 2, 3});
        child->SetLocalScale({1, 2, 3});
        child->SetLocalEulerAngles({10, 20, 30});
    }
    SceneObject* parent;
    Transform* child;
};

// One table entry: the call to make and the rule for its result. Because the rule takes the
// earlier value, a setter for one axis can state that the other two stay as they were.
struct Op {
    const char* name;
    std::function<void(Transform&)> apply;
    // What the transform's value becomes, from its value before.
    std::function<Vector3(Vector3)> expect;
};

// The same getter, passed as a member pointer, reads the value before and after the call, so one
// loop serves world position, local position and local scale. Nothing is reset between entries:
// after SetPosition leaves (1, 2, 3), SetPositionXY with 4 and 5 has to give (4, 5, 3). Reordering
// a table therefore changes the numbers but not the rules.
void RunOps(Transform& t, const std::vector<Op>& ops, Vector3 (Transform::*read)() const) {
    for (const Op& op : ops) {
        const Vector3 before = (t.*read)();
        op.apply(t);
        ExpectNear((t.*read)(), op.expect(before), op.name);
    }
}

} // namespace

TEST_F(TransformExtensionTest, PositionSettersAndAddersKeepTheOtherComponents) {
    using T = TransformExtension;
    // World values: the adders move along the world's axes, untouched by the parent's turn and
    // scale. The setters lead to (6, 7, 8), AddPosition makes it (7, 8, 9), and the three single
    // adders end at (9, 11, 13).
    RunOps(*child,
           {
               {"SetPosition", [](Transform& t) { T::SetPosition(t, 1, 2, 3); },
                [](Vector3) { return Vector3(1, 2, 3); }},
               {"SetPositionXY", [](Transform& t) { T::SetPositionXY(t, 4, 5); },
                [](Vector3 v) { return Vector3(4, 5, v.z); }},
               {"SetPositionX", [](Transform& t) { T::SetPositionX(t, 6); },
                [](Vector3 v) { return Vector3(6, v.y, v.z); }},
               {"SetPositionY", [](Transform& t) { T::SetPositionY(t, 7); },
                [](Vector3 v) { return Vector3(v.x, 7, v.z); }},
               {"SetPositionZ", [](Transform& t) { T::SetPositionZ(t, 8); },
                [](Vector3 v) { return Vector3(v.x, v.y, 8); }},
               {"AddPosition", [](Transform& t) { T::AddPosition(t, 1, 1, 1); },
                [](Vector3 v) { return v + Vector3(1); }},
               {"AddPositionX", [](Transform& t) { T::AddPositionX(t, 2); },
                [](Vector3 v) { return v + Vector3(2, 0, 0); }},
               {"AddPositionY", [](Transform& t) { T::AddPositionY(t, 3); },
                [](Vector3 v) { return v + Vector3(0, 3, 0); }},
               {"AddPositionZ", [](Transform& t) { T::AddPositionZ(t, 4); },
                [](Vector3 v) { return v + Vector3(0, 0, 4); }},
           },
           &Transform::Position);
    // The same rules in the parent's space, read through LocalPosition. The setters end at (8, 9,
    // 1), AddLocalPosition gives (9, 11, 4), and the single adders finish at (11, 14, 8).
    RunOps(*child,
           {
               {"SetLocalPosition", [](Transform& t) { T::SetLocalPosition(t, 1, 2, 3); },
                [](Vector3) { return Vector3(1, 2, 3); }},
               {"SetLocalPositionXY", [](Transform& t) { T::SetLocalPositionXY(t, 4, 5); },
                [](Vector3 v) { return Vector3(4, 5, v.z); }},
               {"SetLocalPositionXZ", [](Transform& t) { T::SetLocalPositionXZ(t, 6, 7); },
                [](Vector3 v) { return Vector3(6, v.y, 7); }},
               {"SetLocalPositionX", [](Transform& t) { T::SetLocalPositionX(t, 8); },
                [](Vector3 v) { return Vector3(8, v.y, v.z); }},
               {"SetLocalPositionY", [](Transform& t) { T::SetLocalPositionY(t, 9); },
                [](Vector3 v) { return Vector3(v.x, 9, v.z); }},
               {"SetLocalPositionZ", [](Transform& t) { T::SetLocalPositionZ(t, 1); },
                [](Vector3 v) { return Vector3(v.x, v.y, 1); }},
               {"AddLocalPosition", [](Transform& t) { T::AddLocalPosition(t, 1, 2, 3); },
                [](Vector3 v) { return v + Vector3(1, 2, 3); }},
               {"AddLocalPositionX", [](Transform& t) { T::AddLocalPositionX(t, 2); },
                [](Vector3 v) { return v + Vector3(2, 0, 0); }},
               {"AddLocalPositionY", [](Transform& t) { T::AddLocalPositionY(t, 3); },
                [](Vector3 v) { return v + Vector3(0, 3, 0); }},
               {"AddLocalPositionZ", [](Transform& t) { T::AddLocalPositionZ(t, 4); },
                [](Vector3 v) { return v + Vector3(0, 0, 4); }},
           },
           &Transform::LocalPosition);
    // The scale is the child's own, so the parent's factor of 2 does not appear. Adders add to the
    // factor and do not multiply it: the setters end at (9, 8, 1), and adding 1 to each axis gives
    // (10, 9, 2).
    RunOps(*child,
           {
               {"SetLocalScale", [](Transform& t) { T::SetLocalScale(t, 1, 2, 3); },
                [](Vector3) { return Vector3(1, 2, 3); }},
               {"SetLocalScaleX", [](Transform& t) { T::SetLocalScaleX(t, 4); },
                [](Vector3 v) { return Vector3(4, v.y, v.z); }},
               {"SetLocalScaleY", [](Transform& t) { T::SetLocalScaleY(t, 5); },
                [](Vector3 v) { return Vector3(v.x, 5, v.z); }},
               {"SetLocalScaleZ", [](Transform& t) { T::SetLocalScaleZ(t, 6); },
                [](Vector3 v) { return Vector3(v.x, v.y, 6); }},
               {"SetLocalScaleXY", [](Transform& t) { T::SetLocalScaleXY(t, 7, 8); },
                [](Vector3 v) { return Vector3(7, 8, v.z); }},
               {"SetLocalScaleXZ", [](Transform& t) { T::SetLocalScaleXZ(t, 9, 1); },
                [](Vector3 v) { return Vector3(9, v.y, 1); }},
               {"AddLocalScale", [](Transform& t) { T::AddLocalScale(t, 1, 1, 1); },
                [](Vector3 v) { return v + Vector3(1); }},
               {"AddLocalScaleX", [](Transform& t) { T::AddLocalScaleX(t, 2); },
                [](Vector3 v) { return v + Vector3(2, 0, 0); }},
               {"AddLocalScaleY", [](Transform& t) { T::AddLocalScaleY(t, 3); },
                [](Vector3 v) { return v + Vector3(0, 3, 0); }},
               {"AddLocalScaleZ", [](Transform& t) { T::AddLocalScaleZ(t, 4); },
                [](Vector3 v) { return v + Vector3(0, 0, 4); }},
           },
           &Transform::LocalScale);
}

// Each step builds on the angles left by the one before, so the order of the calls matters. The
// first half works on world angles below a parent turned by 90 degrees, the second on the child's
// local ones.
TEST_F(TransformExtensionTest, EulerSettersAndAdders) {
    using T = TransformExtension;
    T::SetEulerAngles(*child, 10, 20, 30);
    ExpectNear(child->EulerAngles(), {10, 20, 30}, "SetEulerAngles");
    T::SetEulerAnglesX(*child, 40);
    ExpectNear(child->EulerAngles(), {40, 20, 30}, "SetEulerAnglesX");
    T::SetEulerAnglesY(*child, 50);
    ExpectNear(child->EulerAngles(), {40, 50, 30}, "SetEulerAnglesY");
    T::SetEulerAnglesZ(*child, 60);
    ExpectNear(child->EulerAngles(), {40, 50, 60}, "SetEulerAnglesZ");
    T::AddEulerAngles(*child, 1, 2, 3);
    ExpectNear(child->EulerAngles(), {41, 52, 63}, "AddEulerAngles");
    // Three single adders are checked together: (41, 52, 63) plus 4, 5 and 6 on their own axes
    // gives (45, 57, 69).
    T::AddEulerAnglesX(*child, 4);
    T::AddEulerAnglesY(*child, 5);
    T::AddEulerAnglesZ(*child, 6);
    ExpectNear(child->EulerAngles(), {45, 57, 69}, "AddEulerAnglesX/Y/Z");

    // Sets all three local angles, which also wipes out what the world setters above left behind.
    T::SetLocalEulerAngles(*child, 0, 0, 350);
    // Adders start from the engine's normalised angles: 350 + 30 reads back as 20.
    T::AddLocalEulerAnglesZ(*child, 30);
    ExpectNear(child->LocalEulerAngles(), {0, 0, 20}, "AddLocalEulerAnglesZ");
    T::SetLocalEulerAnglesX(*child, 15);
    T::SetLocalEulerAnglesY(*child, 25);
    T::SetLocalEulerAnglesZ(*child, 35);
    ExpectNear(child->LocalEulerAngles(), {15, 25, 35}, "SetLocalEulerAnglesX/Y/Z");
    // From (15, 25, 35) the joint adder gives (16, 26, 36); X and Y then get one more each while Z
    // stays at 36.
    T::AddLocalEulerAngles(*child, 1, 1, 1);
    T::AddLocalEulerAnglesX(*child, 1);
    T::AddLocalEulerAnglesY(*child, 1);
    ExpectNear(child->LocalEulerAngles(), {17, 27, 36}, "AddLocalEulerAngles");
    ExpectNear(parent->GetTransform()->LocalEulerAngles(), {0, 90, 0}, "the parent stays");
}

// Clear mixes two spaces: the position becomes zero in the world, while scale and angles are reset
// relative to the parent. As the parent stands at (10, 20, 30), the child's local position is not
// zero afterwards.
TEST_F(TransformExtensionTest, ClearResetsThePlacement) {
    TransformExtension::Clear(*child);
    ExpectNear(child->Position(), Vector3(0), "world position");
    ExpectNear(child->LocalScale(), Vector3(1), "local scale");
    ExpectNear(child->LocalEulerAngles(), Vector3(0), "local angles");
}

namespace {

class RectExtensionTest : public TestSupport::WorldTest {
protected:
    // Screen is reset first because its state is static and an earlier test may have changed it.
    // The canvas has no parent, and the root, 100 x 50 with its pivot in the middle, hangs below
    // it for every test.
    RectExtensionTest() {
        Engine::UI::Screen::Reset();
        canvas = SceneObject::Create("Canvas", std::make_unique<RectTransform>(), nullptr);
        root = NewRect("Root", canvas, {100, 50}, {0, 0});
    }
    ~RectExtensionTest() override { Engine::UI::Screen::Reset(); }

    // An unchecked cast, valid only for objects created with a RectTransform; a plain SceneObject
    // must not be passed in.
    static RectTransform* Rect(SceneObject* o) { return static_cast<RectTransform*>(o->GetTransform()); }
    // Leaves the anchors at their defaults. The pivot decides which point of the rectangle lies at
    // the anchored position: with (0, 0) the rectangle extends right and up from it, with the
    // default it lies evenly around it.
    static SceneObject* NewRect(const char* name, SceneObject* parent, Vector2 size, Vector2 anchored,
                                Vector2 pivot = {0.5f, 0.5f}) {
        SceneObject* o = SceneObject::Create(name, std::make_unique<RectTransform>(), parent->GetTransform());
        Rect(o)->SetPivot(pivot);
        Rect(o)->SetSizeDelta(size);
        Rect(o)->SetAnchoredPosition(anchored);
        return o;
    }
    // The four numbers are distances from the pivot, counted outwards on each side, and the Rect
    // holds them as its edges. Its width is therefore right minus left, not the size covered:
    // reaches of 50 and 110 give a width of 60, though the branch spans 160. A height can even be
    // negative, as with bottom 105 and top 50.
    static void ExpectRect(const Engine::Rect& r, float left, float bottom, float right, float top) {
        EXPECT_NEAR(r.x, left, EPS);
        EXPECT_NEAR(r.y, bottom, EPS);
        EXPECT_NEAR(r.width, right - left, EPS);
        EXPECT_NEAR(r.height, top - bottom, EPS);
    }

    SceneObject* canvas;
    SceneObject* root;
};

} // namespace

TEST_F(RectExtensionTest, AnchoredPositionSettersAndAdders) {
    RectTransform& r = *Rect(root);
    TransformExtension::SetAnchoredPosition(r, 3, 4);
    EXPECT_EQ(r.AnchoredPosition(), Vector2(3, 4));
    // Setters and adders for X and Y alternate so that one touching the wrong axis shows: (3, 4)
    // becomes (5, 4) and then (5, 6).
    TransformExtension::SetAnchoredPositionX(r, 5);
    TransformExtension::AddAnchoredPositionY(r, 2);
    EXPECT_EQ(r.AnchoredPosition(), Vector2(5, 6));
    TransformExtension::SetAnchoredPositionY(r, -1);
    TransformExtension::AddAnchoredPositionX(r, 1);
    EXPECT_EQ(r.AnchoredPosition(), Vector2(6, -1));
    TransformExtension::AddAnchoredPosition(r, 10, 10);
    EXPECT_EQ(r.AnchoredPosition(), Vector2(16, 9));
}

TEST_F(RectExtensionTest, ScreenPointIsTheMiddleOfTheCorners) {
    // The pivot sits in the lower left corner, so a helper that returned the pivot's position
    // would give (100, 200). The corners span 100 to 140 and 200 to 220, which puts the middle at
    // (120, 210).
    SceneObject* box = NewRect("Box", canvas, {40, 20}, {0, 0}, {0, 0});
    Rect(box)->SetAnchorMin({0, 0});
    Rect(box)->SetAnchorMax({0, 0});
    // Set again after the anchors, since an anchored position is measured from them.
    Rect(box)->SetAnchoredPosition({100, 200});
    const Vector2 point = TransformExtension::GetScreenPoint(*Rect(box));
    EXPECT_NEAR(point.x, 120, EPS);
    EXPECT_NEAR(point.y, 210, EPS);
}

TEST_F(RectExtensionTest, SpriteAutoShowsTheSpriteAtItsSize) {
    auto* image = root->AddComponent<Engine::UI::Image>();
    // With its anchors apart, a rectangle's size also depends on its parent. SetSpriteAuto has to
    // bring them together for the rectangle to measure exactly 64 x 32.
    Rect(root)->SetAnchorMax({1, 1});
    Engine::Sprite sprite;
    sprite.name = "Icon";
    sprite.width = 64;
    sprite.height = 32;
    TransformExtension::SetSpriteAuto(*root->GetTransform(), sprite);
    EXPECT_EQ(image->Sprite(), "Icon");
    EXPECT_EQ(Rect(root)->AnchorMax(), Rect(root)->AnchorMin());
    EXPECT_EQ(Rect(root)->GetRect().width, 64);
    EXPECT_EQ(Rect(root)->GetRect().height, 32);

    SceneObject* plain = NewRect("Plain", canvas, {10, 10}, {0, 0});
    TransformExtension::SetSpriteAuto(*plain->GetTransform(), sprite);
    EXPECT_EQ(Rect(plain)->GetRect().width, 10) << "no image: nothing changes";
}

TEST_F(RectExtensionTest, FullRectReachesOverTheHierarchy) {
    // Root: 100 x 50 around its centre. A child reaches out to the right and up.
    NewRect("Right", root, {20, 20}, {100, 0});
    // With its pivot in the corner this one covers 0 to 10 across and 40 to 50 up, so it sets the
    // top reach of 50, while Right, centred at 100 and 20 wide, sets the right reach of 110.
    NewRect("Up", root, {10, 10}, {0, 40}, {0, 0});
    ExpectRect(TransformExtension::GetFullRect(*Rect(root), false), 50, 25, 110, 50);
    // Here the root's own size does not count, and each child is measured as if placed at the
    // root's pivot. Right then reaches 10 to every side and Up 10 to the right and up, so the
    // result is 10 all round.
    ExpectRect(TransformExtension::GetChildFullRect(*Rect(root), false), 10, 10, 10, 10);

    // If it counted, this would push the left reach to 205. It is inactive, so the left stays at
    // 50 with either value of the flag.
    SceneObject* off = NewRect("Off", root, {10, 10}, {-200, 0});
    off->SetActive(false);
    // Reaches 105 downwards. The flag decides whether it counts: with true, elements that ignore
    // the layout are left out and the bottom stays at 25; with false it becomes 105.
    SceneObject* ignored = NewRect("Ignored", root, {10, 10}, {0, -100});
    ignored->AddComponent<Engine::UI::LayoutElement>()->SetIgnoreLayout(true);
    ExpectRect(TransformExtension::GetFullRect(*Rect(root), true), 50, 25, 110, 50);
    ExpectRect(TransformExtension::GetFullRect(*Rect(root), false), 50, 105, 110, 50);

    // A plain transform in between hides its branch.
    SceneObject* plain = SceneObject::Create("Plain", root->GetTransform());
    // Would reach 505 to the right, but the walk does not go past the plain transform above it,
    // although this one is a rectangle itself.
    NewRect("Far", plain, {10, 10}, {500, 0});
    ExpectRect(TransformExtension::GetFullRect(*Rect(root), true), 50, 25, 110, 50);
}

TEST_F(RectExtensionTest, FullRectCountsEachScaleOnceAndMatchesTheWorldCorners) {
    // The root (100 x 50 around its centre), a 20 x 20 child centred at (100, 0) and its 10 x 10
    // grandchild centred 20 further right. Each rectangle's scale applies to itself and its
    // branch once, never to its own position: the root's own scale is not counted twice, and a
    // scaled child stays where it is placed.
    struct Case {
        const char* name;
        Vector3 rootScale, childScale;
        float full[4];  // left, bottom, right, top
        float child[4]; // the same for GetChildFullRect, which takes the child at the root's pivot
    };
    // In the third case the child still sits at 100 * 2 = 200. Its half width is 10 * 0.5 * 2 =
    // 10; the grandchild lies 20 * 0.5 * 2 = 20 further on with a half width of 5, which gives the
    // right reach of 225. In the last case the child's half height of 30 exceeds the root's 25, so
    // it sets bottom and top.
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, {1, 1, 1}, {50, 25, 125, 25}, {10, 10, 25, 10}},
        {"root doubled", {2, 2, 1}, {1, 1, 1}, {100, 50, 250, 50}, {20, 20, 50, 20}},
        {"root doubled, child halved across", {2, 2, 1}, {0.5f, 1, 1}, {100, 50, 225, 50}, {10, 20, 25, 20}},
        {"child tripled", {1, 1, 1}, {3, 3, 1}, {50, 30, 175, 30}, {30, 30, 75, 30}},
    };
    SceneObject* right = NewRect("Right", root, {20, 20}, {100, 0});
    SceneObject* tip = NewRect("Tip", right, {10, 10}, {20, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both scales are set in every case, so none carries over from the one before.
        Rect(root)->SetLocalScale(c.rootScale);
        Rect(right)->SetLocalScale(c.childScale);
        ExpectRect(TransformExtension::GetFullRect(*Rect(root), false), c.full[0], c.full[1], c.full[2],
                   c.full[3]);
        ExpectRect(TransformExtension::GetChildFullRect(*Rect(root), false), c.child[0], c.child[1],
                   c.child[2], c.child[3]);

        // The engine's world corners of the three, around the root's pivot, say the same.
        const Vector3 origin = Rect(root)->Position();
        float toLeft = 0, toBottom = 0, toRight = 0, toTop = 0;
        for (SceneObject* o : {root, right, tip})
            for (const Vector3& corner : Rect(o)->GetWorldCorners()) {
                // Each side keeps the farthest corner of the three rectangles. Starting from 0 is
                // enough because the root lies around its own pivot and reaches out on every side.
                toLeft = std::max(toLeft, origin.x - corner.x);
                toRight = std::max(toRight, corner.x - origin.x);
                toBottom = std::max(toBottom, origin.y - corner.y);
                toTop = std::max(toTop, corner.y - origin.y);
            }
        // A second check that does not rest on the table's figures: the expected values come from
        // the engine's own corner positions.
        ExpectRect(TransformExtension::GetFullRect(*Rect(root), false), toLeft, toBottom, toRight, toTop);
    }
}
