/*
 * Tests a component that fits its RectTransform to the screen's safe area by setting the anchors
 * to fractions of the display size. The tests change the static Screen state, run frames and read
 * the anchors back. To tell whether a frame refitted, Mark puts in an anchor value and Refitted
 * checks whether it is still there. What triggers a refit is a change of orientation, not a change
 * of the safe area, and an unknown orientation triggers one on each frame.
 */
#include "Libraries/UI/SafeAreaUI.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>

using namespace Engine;
using UI::DeviceOrientation;
using UI::Screen;

namespace {

// Anchors no fit ever produces: set between frames to see whether a frame refitted.
const Vector2 MARKED{0.3f, 0.3f};

class SafeAreaUITest : public TestSupport::WorldTest {
protected:
    // Screen is static state that outlives a test, so it is reset on both sides: nothing leaks in
    // from an earlier test or out to a later one.
    SafeAreaUITest() { Screen::Reset(); }
    ~SafeAreaUITest() override { Screen::Reset(); }

    // A screen's interface rectangle on a canvas, authored with a size offset and centred anchors.
    void Load() {
        // The size offset of 50 by 60 is there to be cleared. ExpectFitted demands zero, since any
        // offset left over would make the rectangle larger than its anchors.
        const std::string doc = R"({"name": "T", "objects": [{"name": "Canvas",
            "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
              {"name": "Safe", "transform": {"type": "RectTransform", "m_SizeDelta": [50, 60]},
               "components": [{"type": "SafeAreaUI"}]}]}]})";
        World().BeginActivationBatch();
        const bool ok = SceneLoader::LoadSceneDocument(*World().ActiveScene(), Json::parse(doc), "safe-area");
        World().EndActivationBatch();
        ASSERT_TRUE(ok);
    }
    UI::RectTransform& Rect() {
        // The cast holds because the document gives Safe a RectTransform as its transform.
        return *static_cast<UI::RectTransform*>(World().ActiveScene()->Find("Canvas/Safe")->GetTransform());
    }
    void Mark() { Rect().SetAnchorMin(MARKED); }
    bool Refitted() { return Rect().AnchorMin() != MARKED; }
    void ExpectFitted(Vector2 min, Vector2 max) {
        EXPECT_FLOAT_EQ(Rect().AnchorMin().x, min.x);
        EXPECT_FLOAT_EQ(Rect().AnchorMin().y, min.y);
        EXPECT_FLOAT_EQ(Rect().AnchorMax().x, max.x);
        EXPECT_FLOAT_EQ(Rect().AnchorMax().y, max.y);
        EXPECT_EQ(Rect().SizeDelta(), Vector2(0, 0));
    }
};

} // namespace

TEST_F(SafeAreaUITest, TheFirstFrameFitsTheRectangleToTheSafeArea) {
    Screen::SetSafeArea({0, 64, 720, 1152}); // a bar of 64 at the bottom and at the top
    Load();
    EXPECT_EQ(Rect().AnchorMin(), Vector2(0.5f, 0.5f)) << "nothing is fitted before the first frame";
    Frame();
    // On the 720 by 1280 display the lower edge is 64 / 1280 = 0.05 and the upper one (64 + 1152)
    // / 1280 = 0.95.
    ExpectFitted({0.0f, 0.05f}, {1.0f, 0.95f});
    const Engine::Rect onScreen = Rect().ScreenRect();
    EXPECT_NEAR(onScreen.y, 64.0f, 1e-3f);
    EXPECT_NEAR(onScreen.height, 1152.0f, 1e-3f);
    EXPECT_NEAR(onScreen.width, 720.0f, 1e-3f);
}

TEST_F(SafeAreaUITest, ASafeAreaOfTheWholeDisplaySpansItAll) {
    Load();
    Frame();
    ExpectFitted({0.0f, 0.0f}, {1.0f, 1.0f});
}

TEST_F(SafeAreaUITest, NothingIsRefittedWhileNothingChanges) {
    Load();
    Frame();
    Mark();
    Frames(5);
    EXPECT_FALSE(Refitted());
}

TEST_F(SafeAreaUITest, EachNewOrientationRefitsOnceOnTheNextFrame) {
    Screen::SetSafeArea({36, 0, 648, 1280});
    Load();
    Frame();
    // Each entry differs from the one before, and the list starts away from Portrait and ends on
    // it. The safe area stays the same, so all five fits give 36 / 720 = 0.05 and 684 / 720 =
    // 0.95.
    for (DeviceOrientation orientation :
         {DeviceOrientation::LandscapeLeft, DeviceOrientation::FaceUp, DeviceOrientation::FaceDown,
          DeviceOrientation::PortraitUpsideDown, DeviceOrientation::Portrait}) {
        Mark();
        Screen::SetOrientation(orientation);
        EXPECT_FALSE(Refitted()) << "the fit waits for the frame";
        Frame();
        EXPECT_TRUE(Refitted()) << static_cast<int>(orientation);
        ExpectFitted({0.05f, 0.0f}, {0.95f, 1.0f});
        Mark();
        Frames(3);
        EXPECT_FALSE(Refitted()) << "only once for " << static_cast<int>(orientation);
    }
}

TEST_F(SafeAreaUITest, TurningToLandscapeFitsTheNewDisplay) {
    Load();
    Frame();
    Screen::SetSize(1280, 720);
    // Size and safe area both change before the next frame, so a single refit sees them together:
    // 64 / 1280 = 0.05 and 1216 / 1280 = 0.95.
    Screen::SetSafeArea({64, 0, 1152, 720});
    Frame();
    ExpectFitted({0.05f, 0.0f}, {0.95f, 1.0f});
}

TEST_F(SafeAreaUITest, ANewSafeAreaWithoutANewOrientationIsNotPickedUp) {
    Load();
    Frame();
    Mark();
    Screen::SetSafeArea({0, 128, 720, 1024});
    Frame();
    // Makes sure that the orientation really stayed the same, as otherwise the check below would
    // prove nothing.
    ASSERT_EQ(Screen::Orientation(), DeviceOrientation::Portrait);
    EXPECT_FALSE(Refitted());
}

TEST_F(SafeAreaUITest, WithoutAReportedOrientationItRefitsEveryFrame) {
    Screen::SetOrientation(DeviceOrientation::Unknown);
    Load();
    Frame();
    for (int i = 0; i < 3; ++i) {
        Mark();
        Frame();
        EXPECT_TRUE(Refitted()) << "frame " << i;
    }
}

TEST_F(SafeAreaUITest, AnObjectWithoutARectTransformIsReported) {
    LogCapture log;
    const std::string doc =
        R"({"name": "T", "objects": [{"name": "Plain", "components": [{"type": "SafeAreaUI"}]}]})";
    World().BeginActivationBatch();
    SceneLoader::LoadSceneDocument(*World().ActiveScene(), Json::parse(doc), "safe-area");
    World().EndActivationBatch();
    // Two frames with a single error show that the problem is reported once and not again on each
    // frame.
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Plain"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
