/*
 * Checks how anchors, pivot, size and anchored position become a screen rectangle, against values
 * worked out by hand. Tests set properties on objects under a canvas and read ScreenRect with no
 * frame run in between, so a changed parent or screen has to show on the next read. In each axis
 * the size is the anchor span times the parent's size, plus sizeDelta. The pivot lands between the
 * anchors at the pivot's own fraction, moved by anchoredPosition. The last test reaches the same
 * properties through a JSON scene document.
 */
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Image.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Engine;
using Engine::UI::RectTransform;
using Engine::UI::Screen;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

class RectTransformTest : public UiTestSupport::UiTest {
protected:
    // Builds a scene document the way a scene load does: references resolve before creation.
    bool LoadDocument(const Json& doc, const char* file) {
        World().BeginActivationBatch();
        // The result is held until the batch is closed, so a load that returns false still ends
        // the batch it began.
        const bool ok = SceneLoader::LoadSceneDocument(*World().ActiveScene(), doc, file);
        World().EndActivationBatch();
        return ok;
    }
};

struct PlacementCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expected; // on the default 720x1280 screen
};

} // namespace

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsResolveAgainstTheScreen) {
    // Where both anchors meet, sizeDelta is the whole size: the upper right box starts at 720 - 5
    // - 100 = 615. Where they are apart it is a difference: the stretched box is 720 - 40 = 680
    // wide, and with its pivot at 360 it starts at 360 - 340 = 20.
    const PlacementCase cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {310, 615, 100, 50}},
        {"lower left", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 20}, {10, 20, 200, 100}},
        {"upper right", {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-5, -5}, {615, 1175, 100, 100}},
        {"pivot upper left at centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {100, 100},
         {0, 0},
         {360, 540, 100, 100}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {20, 10, 680, 1260}},
        {"stretched off centre", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {10, 0}, {30, 10, 680, 1260}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0}, {0, 1180, 720, 100}},
        {"right half, pivot left", {0.5f, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {360, 0, 360, 1280}},
    };
    SceneObject* canvas = NewCanvas("Canvas");
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* r = RectOf(NewRectObject(c.name, canvas->GetTransform()));
        r->SetAnchorMin(c.anchorMin);
        r->SetAnchorMax(c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetSizeDelta(c.sizeDelta);
        r->SetAnchoredPosition(c.anchoredPosition);
        ExpectRect(r->ScreenRect(), c.expected);
        // The local rectangle is the same size, placed around the pivot.
        const Rect local = r->GetRect();
        // The pivot is the origin of local space, so the centred 100 x 50 box gives (-50, -25,
        // 100, 50).
        ExpectRect(local, {-c.expected.width * c.pivot.x, -c.expected.height * c.pivot.y, c.expected.width,
                           c.expected.height});
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsSizeAndTheScreen) {
    SceneObject* canvas = NewCanvas("Canvas");
    // A panel anchored to the top right, and a button stretched over the panel's lower half.
    RectTransform* panel = RectOf(NewRectObject("Panel", canvas->GetTransform()));
    panel->SetAnchorMin({1, 1});
    panel->SetAnchorMax({1, 1});
    panel->SetPivot({1, 1});
    panel->SetSizeDelta({200, 100});
    panel->SetAnchoredPosition({-20, -20});
    RectTransform* button = RectOf(NewRectObject("Button", panel->GetSceneObject()->GetTransform()));
    button->SetAnchorMin({0, 0});
    button->SetAnchorMax({1, 0.5f});
    button->SetSizeDelta({-10, 0});
    // The panel's upper right corner is at (700, 1260), which puts its lower left at (500, 1160).
    // The button is 200 - 10 = 190 wide around x = 600 and half as high as the panel.
    ExpectRect(panel->ScreenRect(), {500, 1160, 200, 100});
    ExpectRect(button->ScreenRect(), {505, 1160, 190, 50});

    // The panel grows: the button stretches with it and keeps its place.
    panel->SetSizeDelta({300, 200});
    // The panel grows left and down from its fixed corner, to start at (400, 1060). The button
    // becomes 300 - 10 = 290 wide around x = 550.
    ExpectRect(button->ScreenRect(), {405, 1060, 290, 100});

    // A landscape screen: the panel stays in the top right corner.
    Screen::SetSize(1280, 720);
    ExpectRect(RectOf(canvas)->ScreenRect(), {0, 0, 1280, 720});
    ExpectRect(panel->ScreenRect(), {960, 500, 300, 200});
    ExpectRect(button->ScreenRect(), {965, 500, 290, 100});
    // The new screen size moves the rectangle through the anchors alone; the stored offset has to
    // stay as it was set.
    EXPECT_NEAR(panel->AnchoredPosition().x, -20, 1e-4f);
}

TEST_F(RectTransformTest, LocalPositionAndAnchoredPositionStayInStep) {
    SceneObject* canvas = NewCanvas("Canvas");
    RectTransform* r = RectOf(NewRectObject("Marker", canvas->GetTransform()));
    r->SetSizeDelta({40, 40});
    // Centre anchors on a centred canvas: the anchor reference is the canvas pivot, local (0, 0).
    r->SetAnchoredPosition({30, -10});
    EXPECT_EQ(r->LocalPosition(), Vector3(30, -10, 0));

    // Moving the plain local position (an animation writing local Y) moves the anchored position.
    r->SetLocalPosition({30, 100, 0});
    EXPECT_EQ(r->AnchoredPosition(), Vector2(30, 100));
    // The canvas pivot is at (360, 640) on screen, so the marker's centre is at (390, 740), and
    // half its size, 20, comes off in each axis.
    ExpectRect(r->ScreenRect(), {370, 720, 40, 40});

    // Under an anchor that is not the parent's pivot the two differ by the anchor reference.
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({0, 0});
    // Changing the anchors keeps the anchored position and recomputes the local one. The lower
    // left corner lies at (-360, -640) from the canvas pivot, which gives (-330, -540).
    EXPECT_EQ(r->AnchoredPosition(), Vector2(30, 100));
    EXPECT_EQ(r->LocalPosition(), Vector3(-360 + 30, -640 + 100, 0));
    ExpectRect(r->ScreenRect(), {10, 80, 40, 40});

    // Re-parenting while keeping the world place keeps the rectangle on screen.
    RectTransform* holder = RectOf(NewRectObject("Holder", canvas->GetTransform()));
    holder->SetAnchorMin({0, 0});
    holder->SetAnchorMax({0, 0});
    holder->SetPivot({0, 0});
    holder->SetAnchoredPosition({5, 5});
    // The holder's pivot is at (5, 5) on screen, not at the canvas centre, so the marker's local
    // position has to change for it to stay in place.
    r->SetParent(holder, true);
    ExpectRect(r->ScreenRect(), {10, 80, 40, 40});
}

TEST_F(RectTransformTest, OffsetsAndScaleShapeTheScreenRectangle) {
    SceneObject* canvas = NewCanvas("Canvas");
    RectTransform* r = RectOf(NewRectObject("Frame", canvas->GetTransform()));
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    // OffsetMin runs from the lower left anchor corner and OffsetMax from the upper right one, so
    // the width is 720 - 10 - 30 = 680 and the height 1280 - 20 - 40 = 1220.
    ExpectRect(r->ScreenRect(), {10, 20, 680, 1220});
    EXPECT_EQ(r->OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(r->OffsetMax(), Vector2(-30, -40));

    // A local scale grows the rectangle around its pivot, and its children with it.
    RectTransform* icon = RectOf(NewRectObject("Icon", canvas->GetTransform()));
    icon->SetSizeDelta({100, 100});
    icon->SetLocalScale({2, 2, 1});
    ExpectRect(icon->ScreenRect(), {260, 540, 200, 200});
    RectTransform* dot = RectOf(NewRectObject("Dot", icon->GetSceneObject()->GetTransform()));
    dot->SetAnchorMin({1, 1});
    dot->SetAnchorMax({1, 1});
    dot->SetSizeDelta({10, 10});
    // The dot is centred on the icon's scaled upper right corner, (460, 740), and inherits the
    // scale, so its 10 units cover 20 pixels.
    ExpectRect(dot->ScreenRect(), {450, 730, 20, 20});
}

TEST_F(RectTransformTest, CanvasScalesItsUnitsToTheReferenceResolution) {
    struct Case {
        Vector2 screen, reference;
        float match, expected;
    };
    // On the 1440 x 1280 screen the width ratio is 2 and the height ratio 1. Match 0 takes the
    // width, 1 the height, and 0.5 their geometric mean, sqrt(2 * 1), not the average 1.5. A zero
    // reference leaves the factor at 1.
    const Case cases[] = {
        {{1440, 2560}, {720, 1280}, 0.0f, 2.0f}, {{1440, 1280}, {720, 1280}, 0.0f, 2.0f},
        {{1440, 1280}, {720, 1280}, 1.0f, 1.0f}, {{1440, 1280}, {720, 1280}, 0.5f, std::sqrt(2.0f)},
        {{720, 1280}, {0, 0}, 0.0f, 1.0f},
    };
    SceneObject* canvasObject = NewCanvas("Canvas");
    auto* canvas = canvasObject->GetComponent<UI::Canvas>();
    RectTransform* box = RectOf(NewRectObject("Box", canvasObject->GetTransform()));
    box->SetSizeDelta({100, 50});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match);
        // Each pass sets all three inputs, because the screen and the canvas are shared by the
        // cases.
        Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        canvas->SetReferenceResolution(c.reference);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4f);
        // The canvas still covers the screen; its content grows by the factor.
        ExpectRect(RectOf(canvasObject)->ScreenRect(), {0, 0, c.screen.x, c.screen.y});
        const Rect r = box->ScreenRect();
        EXPECT_NEAR(r.width, 100 * c.expected, 1e-2f);
        EXPECT_NEAR(r.height, 50 * c.expected, 1e-2f);
        EXPECT_NEAR(r.center().x, c.screen.x / 2, 1e-2f);
    }
}

TEST_F(RectTransformTest, SceneFilesDescribeRectTransformsAndGraphics) {
    const Json doc = Json::parse(R"({
        "name": "Ui",
        "objects": [{
            "name": "Canvas", "transform": {"type": "RectTransform"},
            "components": [{"type": "Canvas", "m_SortOrder": 3}],
            "children": [{
                "name": "Banner",
                "transform": {"type": "RectTransform", "m_AnchorMin": [0, 1], "m_AnchorMax": [1, 1],
                              "m_Pivot": [0.5, 1], "m_SizeDelta": [-20, 200], "m_AnchoredPosition": [0, -50]},
                "components": [{"type": "Image", "m_Sprite": "Banner", "m_Color": "#FF000080",
                                "m_RaycastTarget": false, "m_Type": 2, "m_FillAmount": 0.5}]
            }]
        }]
    })");
    LogCapture log;
    ASSERT_TRUE(LoadDocument(doc, "Ui.json"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    SceneObject* banner = World().ActiveScene()->Find("Canvas/Banner");
    ASSERT_NE(banner, nullptr);
    auto* rect = dynamic_cast<RectTransform*>(banner->GetTransform());
    ASSERT_NE(rect, nullptr);
    // The width is 720 - 20 = 700. The top edge hangs 50 below the screen's, at 1230, so the
    // bottom is at 1230 - 200 = 1030.
    ExpectRect(rect->ScreenRect(), {10, 1030, 700, 200});
    auto* image = banner->GetComponent<UI::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Sprite(), "Banner");
    EXPECT_FALSE(image->RaycastTarget());
    EXPECT_EQ(image->GetType(), UI::Image::Type::Filled);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
    // The last two hex digits of the colour are its alpha: 80 is 128 out of 255.
    EXPECT_NEAR(image->GetColor().a, 128.0f / 255.0f, 1e-3f);
    // The canvas component sits on the parent object, so the image has to find it up the
    // hierarchy.
    ASSERT_NE(image->GetCanvas(), nullptr);
    EXPECT_EQ(image->GetCanvas()->SortOrder(), 3);
}
