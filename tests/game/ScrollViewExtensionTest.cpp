/*
 * Checks how far a scroll view moves its content so that a given item becomes visible. The fixture
 * builds a canvas, a view, its content and one item, and Scroll() runs one case from an unscrolled
 * start and returns the content's new position. In the expected numbers the view spans 0 to 200 to
 * the right and 0 to -300 downwards, and the margins narrow that range. The content moves by just
 * the amount the item sticks out, and along one axis only.
 */
#include "ScrollViewExtension.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Screen.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using Engine::SceneObject;
using Engine::Vector2;
using Engine::UI::RectTransform;

namespace {

// A 200 x 300 view whose content starts at local (0, 0); items are 40 x 50.
class ScrollViewExtensionTest : public TestSupport::WorldTest {
protected:
    // Each object is created below an existing parent, so the order runs from the canvas down to
    // the item. The content is placed at zero before the view receives it. Screen is reset here
    // and in the destructor because its state is static and would carry over between tests.
    ScrollViewExtensionTest() {
        Engine::UI::Screen::Reset();
        SceneObject* canvas = SceneObject::Create("Canvas", std::make_unique<RectTransform>(), nullptr);
        SceneObject* viewObject = NewRect("View", canvas, {200, 300});
        view = viewObject->AddComponent<Engine::UI::ScrollRect>();
        content = Rect(NewRect("Content", viewObject, {200, 2000}));
        content->SetLocalPosition({0, 0, 0});
        view->SetContent(content);
        item = Rect(NewRect("Item", SceneObjectOf(content), {40, 50}));
    }
    ~ScrollViewExtensionTest() override { Engine::UI::Screen::Reset(); }

    // The cast is unchecked and holds only for objects created with a RectTransform, as NewRect
    // does.
    static RectTransform* Rect(SceneObject* o) { return static_cast<RectTransform*>(o->GetTransform()); }
    static SceneObject* SceneObjectOf(RectTransform* r) { return r->GetSceneObject(); }
    static SceneObject* NewRect(const char* name, SceneObject* parent, Vector2 size) {
        SceneObject* o = SceneObject::Create(name, std::make_unique<RectTransform>(), parent->GetTransform());
        Rect(o)->SetSizeDelta(size);
        return o;
    }
    // Places the item, scrolls with the given margins and tells where the content went.
    Vector2 Scroll(Vector2 itemPosition, Vector2 pivot, float left = 0, float top = 0, float right = 0,
                   float bottom = 0) {
        // Without this reset a case would start from where the previous one had scrolled to, and
        // the expected offsets would no longer hold.
        content->SetLocalPosition({0, 0, 0});
        item->SetPivot(pivot);
        item->SetLocalPosition({itemPosition, 0});
        // A velocity other than zero makes the later check meaningful: scrolling to an item must
        // stop the view, even if the item is already inside and nothing moves.
        view->SetVelocity({5, 5});
        ScrollViewExtension::ScrollItemVisible(*view, item, left, top, right, bottom);
        EXPECT_EQ(view->Velocity(), Vector2(0.0f));
        return Vector2(content->LocalPosition());
    }

    Engine::UI::ScrollRect* view = nullptr;
    RectTransform* content = nullptr;
    RectTransform* item = nullptr;
};

} // namespace

TEST_F(ScrollViewExtensionTest, VerticalViewBringsTheItemInside) {
    view->SetVertical(true);
    struct Case {
        const char* name;
        float y, top, bottom;
        Vector2 expected;
    };
    // The item is 50 high with its pivot in the middle, so it reaches 25 above and below y. At 10
    // its top is 35, which is 35 too high; at -400 its bottom is -425, which is 125 below -300.
    // With a top margin of 80 the top at -75 must come down to -80, hence -5. With a bottom margin
    // of 20 the bottom at -285 must rise to -280.
    const Case cases[] = {
        {"above: its top goes to the view's top", 10, 0, 0, {0, -35}},
        {"below: its bottom goes to the view's bottom", -400, 0, 0, {0, 125}},
        {"inside: nothing moves", -100, 0, 0, {0, 0}},
        {"top margin", -100, 80, 0, {0, -5}},
        {"bottom margin", -260, 0, 20, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Scroll({0, c.y}, {0.5f, 0.5f}, 0, c.top, 0, c.bottom), c.expected);
    }
}

TEST_F(ScrollViewExtensionTest, HorizontalViewBringsTheItemInside) {
    view->SetVertical(false);
    struct Case {
        const char* name;
        float x;
        Vector2 pivot;
        float left, right;
        Vector2 expected;
    };
    // With a centred pivot the item reaches 20 to each side: at 250 its right side is 270, 70
    // beyond the view. A left margin of 15 moves a left side at 10 by 5. With the pivot at the
    // left, x = 180 puts the right side at 220, hence -20.
    const Case cases[] = {
        {"left of the view", -10, {0.5f, 0.5f}, 0, 0, {30, 0}},
        {"right of the view", 250, {0.5f, 0.5f}, 0, 0, {-70, 0}},
        {"inside", 100, {0.5f, 0.5f}, 0, 0, {0, 0}},
        {"left margin", 30, {0.5f, 0.5f}, 15, 0, {5, 0}},
        {"right margin", 170, {0.5f, 0.5f}, 0, 15, {-5, 0}},
        // The item's sides are where its pivot puts them: from x - w * px to x + w * (1 - px).
        {"pivot at the left, fully visible", 10, {0.0f, 0.5f}, 0, 0, {0, 0}},
        {"pivot at the left, cut on the left", -10, {0.0f, 0.5f}, 0, 0, {10, 0}},
        {"pivot at the left, cut on the right", 180, {0.0f, 0.5f}, 0, 0, {-20, 0}},
        {"pivot at the right, cut on the left", 30, {1.0f, 0.5f}, 0, 0, {10, 0}},
        {"pivot at the right, fully visible", 200, {1.0f, 0.5f}, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Scroll({c.x, 0}, c.pivot, c.left, 0, c.right, 0), c.expected);
    }
}

TEST_F(ScrollViewExtensionTest, OffsetOverloadsReadTheirMargins) {
    view->SetVertical(true);
    item->SetLocalPosition({0, -100, 0});
    // The second value of the Rect is read as the top margin, which gives the same -5 as the
    // margin case of the vertical test.
    ScrollViewExtension::ScrollItemVisible(*view, item, Engine::Rect{0, 80, 0, 0});
    EXPECT_EQ(Vector2(content->LocalPosition()), Vector2(0, -5));

    // The content must go back first. Otherwise the item would already respect the margin and the
    // next call would have nothing to move.
    content->SetLocalPosition({0, 0, 0});
    Engine::UI::RectOffset offset;
    offset.m_Top = 80;
    ScrollViewExtension::ScrollItemVisible(*view, item, offset);
    EXPECT_EQ(Vector2(content->LocalPosition()), Vector2(0, -5));

    content->SetLocalPosition({0, 0, 0});
    item->SetLocalPosition({0, 10, 0});
    // Without margins the item's top at 35 is brought to 0.
    ScrollViewExtension::ScrollItemVisible(*view, item);
    EXPECT_EQ(Vector2(content->LocalPosition()), Vector2(0, -35));
}

// Without an item the call leaves even the velocity alone, whereas with an item it is set to zero
// whether or not the content moves.
TEST_F(ScrollViewExtensionTest, NoItemChangesNothing) {
    view->SetVelocity({3, 4});
    content->SetLocalPosition({0, 7, 0});
    ScrollViewExtension::ScrollItemVisible(*view, nullptr);
    EXPECT_EQ(view->Velocity(), Vector2(3, 4));
    EXPECT_EQ(Vector2(content->LocalPosition()), Vector2(0, 7));
}
