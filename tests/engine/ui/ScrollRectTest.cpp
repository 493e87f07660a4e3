/*
 * Drags the content of a scroll view with a simulated finger and checks where it comes to rest.
 * The fixture hangs tall content from the view's top, so an anchored y of 0 shows its beginning
 * and larger values move it up. Tests drag, in most cases let frames pass, and then read the
 * content's position or the view's velocity.
 */
#include "engine/ui/ScrollRect.h"
#include "engine/core/Time.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Engine;
using Engine::UI::ScrollRect;
using UiTestSupport::UiTest;

namespace {

// A 200 x 300 view at (100, 100) on the screen; the content hangs from the view's top, 200 x 1000,
// so it can move up by 700.
class ScrollRectTest : public UiTest {
protected:
    ScrollRectTest() {
        SceneObject* canvas = NewCanvas("Canvas");
        Engine::UI::Image* viewImage = NewImage("View", canvas, {100, 100, 200, 300});
        viewObject = viewImage->GetSceneObject();
        view = viewObject->AddComponent<ScrollRect>();
        SceneObject* contentObject = NewRectObject("Content", viewObject->GetTransform());
        content = RectOf(contentObject);
        content->SetAnchorMin({0.5f, 1.0f});
        content->SetAnchorMax({0.5f, 1.0f});
        content->SetPivot({0.5f, 1.0f});
        content->SetSizeDelta({200, 1000});
        content->SetAnchoredPosition({0, 0});
        view->SetContent(content);
        view->SetHorizontal(false);
        Time::SetTimeScale(1.0f);
    }
    float ContentY() const { return content->AnchoredPosition().y; }
    void Drag(Vector2 from, Vector2 to, int steps, bool release = true) {
        Touch(0, from, TouchPhase::Began);
        // In the last step i equals steps, so the final move lands on the end point before the
        // finger lifts.
        for (int i = 1; i <= steps; ++i)
            Touch(0, from + (to - from) * (static_cast<float>(i) / steps), TouchPhase::Moved);
        if (release)
            Touch(0, to, TouchPhase::Ended);
    }

    SceneObject* viewObject = nullptr;
    ScrollRect* view = nullptr;
    Engine::UI::RectTransform* content = nullptr;
};

} // namespace

TEST_F(ScrollRectTest, DragMovesTheContentAlongAllowedAxes) {
    view->SetInertia(false);
    Drag({200, 200}, {260, 300}, 4);
    // The finger rises by 100 and moves 60 sideways. The full 100 has to arrive, with nothing lost
    // to starting the drag.
    EXPECT_NEAR(ContentY(), 100.0f, 1e-3f);
    EXPECT_NEAR(content->AnchoredPosition().x, 0.0f, 1e-3f) << "horizontal scrolling is off";
    Frames(10);
    EXPECT_NEAR(ContentY(), 100.0f, 1e-3f) << "without inertia it stays where it was let go";
}

TEST_F(ScrollRectTest, ContentKeepsCoveringTheView) {
    view->SetInertia(false);
    Drag({200, 300}, {200, 150}, 3);
    EXPECT_NEAR(ContentY(), 0.0f, 1e-3f) << "cannot pull the top below the view's top";
    // The view spans y 100 to 400, so a drag that stays inside it covers 280 here. Three of them
    // make 840, enough to run past the limit of 700.
    Drag({200, 110}, {200, 390}, 2);
    Drag({200, 110}, {200, 390}, 2);
    Drag({200, 110}, {200, 390}, 2);
    EXPECT_NEAR(ContentY(), 700.0f, 1e-3f) << "cannot push the bottom above the view's bottom";

    content->SetAnchoredPosition({0, 900});
    Frame();
    EXPECT_NEAR(ContentY(), 700.0f, 1e-3f) << "placed out of bounds by code: brought back";
}

TEST_F(ScrollRectTest, InertiaGlidesOnAndSlowsDown) {
    Drag({200, 150}, {200, 250}, 5);
    const float released = ContentY();
    EXPECT_GT(view->Velocity().y, 0.0f);
    Frames(5);
    const float glided = ContentY();
    EXPECT_GT(glided, released);
    const float speedAfter = view->Velocity().y;
    Frames(5);
    EXPECT_LT(view->Velocity().y, speedAfter);
    Frames(600);
    // An exact comparison: the speed has to reach zero, not just come near it, and the next frame
    // must then leave the content unmoved.
    EXPECT_EQ(view->Velocity(), Vector2(0.0f)) << "the glide ends";
    EXPECT_LE(ContentY(), 700.0f);
    const float rest = ContentY();
    Frame();
    EXPECT_EQ(ContentY(), rest);
}

TEST_F(ScrollRectTest, StopMovementEndsTheGlide) {
    Drag({200, 150}, {200, 250}, 5);
    // The same drag leaves the content gliding in the inertia test, so standing still here is due
    // to this call.
    view->StopMovement();
    const float y = ContentY();
    Frames(5);
    EXPECT_EQ(ContentY(), y);
}

TEST_F(ScrollRectTest, SmallContentStaysWhereItsPivotPutsIt) {
    content->SetSizeDelta({200, 100});
    view->SetInertia(false);
    // Content 100 high in a view of 300 has nothing to scroll, so the 50 of this drag moves
    // nothing.
    Drag({200, 300}, {200, 350}, 2);
    EXPECT_NEAR(ContentY(), 0.0f, 1e-3f) << "counted as tall as the view, grown down from its top pivot";
}
