/*
 * Checks that the fade overlay shows the fade's progress as the alpha of its canvas group and
 * decides from it whether touches reach what lies beneath. The fixture puts a full-screen click
 * counter below; the tests then bring in the overlay, from its template or from a scene document,
 * and run frames. The alpha follows the manager only once a frame has run, so every comparison of
 * the two comes after a call to Frame.
 */
#include "Games/UI/ScreenFadeUI.h"
#include "Games/Fades/FadeManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;
using Games::Fades::FadeManager;

namespace {

constexpr const char* FADE_TEMPLATE = "Templates/Managers/FadeManager";
constexpr float DT = 1.0f / 64.0f;

class ClickCounter : public Component, public UI::IPointerClickHandler {
public:
    void OnPointerClick(UI::PointerEventData&) override { ++clicks; }
    int clicks = 0;
};

class ScreenFadeUITest : public TestSupport::WorldTest {
protected:
    ScreenFadeUITest() {
        UI::Screen::Reset();
        // A full-screen button under the overlay.
        SceneObject* canvas = SceneObject::Create("Game", std::make_unique<UI::RectTransform>(), nullptr);
        canvas->AddComponent<UI::Canvas>();
        canvas->AddComponent<UI::Image>();
        m_Button = canvas->AddComponent<ClickCounter>();
    }
    // The touches are set through static calls, so a test that stops in the middle of a tap would
    // otherwise hand them to the next one.
    ~ScreenFadeUITest() override { Input::ClearTouches(); }

    // Builds a scene document the way a scene load does: references resolve before creation.
    bool LoadDocument(const Json& doc, const char* file) {
        World().BeginActivationBatch();
        // The result is held until the batch is closed, so that a failed load leaves no open batch
        // behind.
        const bool ok = SceneLoader::LoadSceneDocument(*World().ActiveScene(), doc, file);
        World().EndActivationBatch();
        return ok;
    }
    SceneObject* InstantiateFade() {
        std::shared_ptr<Template> t = Template::LoadAsset(FADE_TEMPLATE);
        EXPECT_NE(t, nullptr);
        // A missing template gives null besides the recorded failure, so callers must assert on
        // the result before using it.
        return t ? Instantiate(*t) : nullptr;
    }
    // Down and up in the middle of the screen; true when the button below got the click.
    bool TapReachesTheGame() {
        const int before = m_Button->clicks;
        // Press and release each get a frame of their own, so a tap also moves a running fade on
        // by two steps.
        for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
            Touch t;
            // Half of the 720 by 1280 screen.
            t.position = {360, 640};
            t.phase = phase;
            World().GetSystem<Engine::InputSystem>().BeginFrame(); // these touches take its place
            Input::SetTouches({t});
            Frame(DT);
        }
        Input::ClearTouches();
        return m_Button->clicks > before;
    }

    ClickCounter* m_Button = nullptr;
};

} // namespace

TEST_F(ScreenFadeUITest, OverlayShowsTheProgressAndCatchesTouchesUntilUncovered) {
    SceneObject* root = InstantiateFade();
    ASSERT_NE(root, nullptr);
    SceneObject* overlay = root->GetTransform()->Find("ScreenFadeCanvas")->GetSceneObject();
    auto* group = overlay->GetComponent<UI::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // At creation: transparent, and catching touches as configured.
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_TRUE(group->BlocksRaycasts());
    EXPECT_TRUE(root->GetScene()->IsPersistent());
    // It covers the whole screen.
    const Rect r = static_cast<UI::RectTransform*>(overlay->GetTransform())->ScreenRect();
    EXPECT_EQ(r, (Rect{0, 0, 720, 1280}));

    // The first frame takes the alpha from its creation value 0 to the manager's starting progress
    // of 1.
    Frame(DT);
    FadeManager* fade = FadeManager::Instance();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_FALSE(TapReachesTheGame());

    fade->StartFade(0);
    // A fade ends one update after reaching its target: 16 frames bring the progress to 0, and the
    // 17th ends the loop.
    while (fade->IsFading()) {
        Frame(DT);
        EXPECT_FLOAT_EQ(group->Alpha(), fade->Progress());
        // Anything above 0 still takes the touch.
        if (fade->Progress() > 0) {
            EXPECT_TRUE(group->BlocksRaycasts());
            // Asking the event system directly spends no frames, unlike a tap, so the fade is seen
            // at every step.
            EXPECT_EQ(UI::EventSystem::Current().Raycast({360, 640})->GetSceneObject(), overlay);
        }
    }
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_FALSE(group->BlocksRaycasts());
    EXPECT_TRUE(TapReachesTheGame());

    // Covering again catches touches from the first step.
    fade->StartFade(1);
    // One frame gives 1/16, and the two frames of the tap below raise it to 3/16.
    Frame(DT);
    EXPECT_GT(group->Alpha(), 0);
    EXPECT_FALSE(TapReachesTheGame());
}

TEST_F(ScreenFadeUITest, WithoutTouchBlockingTouchesAlwaysPassThrough) {
    const Json doc = Json::parse(
        std::string(R"({"name": "S", "objects": [{"template": ")") + FADE_TEMPLATE +
        R"(", "overrides": {"ScreenFadeCanvas": {"set": {"ScreenFadeUI": {"m_IsBlockTouch": false}}}}}]})");
    LogCapture log;
    ASSERT_TRUE(LoadDocument(doc, "S.json"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    Frame(DT);
    FadeManager* fade = FadeManager::Instance();
    ASSERT_NE(fade, nullptr);
    // The screen is fully covered here, so it is the flag alone that lets the tap through.
    EXPECT_FLOAT_EQ(fade->Progress(), 1);
    EXPECT_TRUE(TapReachesTheGame());
}

TEST_F(ScreenFadeUITest, AnOverlayWithoutAFadeManagerLogsOnceAndStaysAsItIs) {
    // The alpha is written as 0.5 so that the 0 found at the end can come only from the overlay's
    // creation step.
    const Json doc = Json::parse(R"({"name": "S", "objects": [{
        "name": "Overlay", "transform": {"type": "RectTransform"},
        "components": [{"type": "Canvas"}, {"type": "CanvasGroup", "m_Alpha": 0.5},
                       {"type": "ScreenFadeUI", "m_CanvasGroup": "Overlay", "m_IsBlockTouch": true}]}]})");
    LogCapture log;
    ASSERT_TRUE(LoadDocument(doc, "S.json"));
    // An error repeated each frame would be counted five times.
    Frames(5, DT);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "fade manager"));
    auto* group = World().ActiveScene()->Find("Overlay")->GetComponent<UI::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->Alpha(), 0); // the creation step still ran
}
