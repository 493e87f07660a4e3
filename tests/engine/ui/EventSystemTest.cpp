#include "engine/ui/EventSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Text.h"
#include "support/UiTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Engine;
using Engine::UI::CanvasGroup;
using Engine::UI::EventSystem;
using Engine::UI::PointerEventData;

namespace {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Writes "<object>:<event>" for every pointer event it gets.
class PointerRecorder : public Component,
                        public UI::IPointerDownHandler,
                        public UI::IPointerUpHandler,
                        public UI::IPointerEnterHandler,
                        public UI::IPointerExitHandler,
                        public UI::IPointerClickHandler,
                        public UI::IDragHandler {
public:
    void OnPointerDown(PointerEventData& e) override { Record("Down", e); }
    void OnPointerUp(PointerEventData& e) override { Record("Up", e); }
    void OnPointerEnter(PointerEventData& e) override { Record("Enter", e); }
    void OnPointerExit(PointerEventData& e) override { Record("Exit", e); }
    void OnPointerClick(PointerEventData& e) override { Record("Click", e); }
    void OnDrag(PointerEventData& e) override { Record("Drag", e); }
    PointerEventData last;

private:
    void Record(const char* what, PointerEventData& e) {
        Events().push_back(GetSceneObject()->Name() + ":" + what);
        last = e;
    }
};

// Only takes clicks: the press falls to it through the click handler.
class ClickOnly : public Component, public UI::IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override {
        Events().push_back(GetSceneObject()->Name() + ":Click");
    }
};

class EventSystemTest : public UiTestSupport::UiTest {
protected:
    EventSystemTest() { Events().clear(); }
    SceneObject* HitAt(Vector2 p) {
        UI::Graphic* g = EventSystem::Current().Raycast(p);
        return g ? g->GetSceneObject() : nullptr;
    }
    using Strings = std::vector<std::string>;
};

} // namespace

TEST_F(EventSystemTest, TopmostGraphicIsHitByHierarchyAndSortOrder) {
    // Created first but sorted above: the overlay canvas wins wherever it has a graphic.
    SceneObject* overlay = NewCanvas("Overlay", 10);
    SceneObject* main = NewCanvas("Main", 0);
    UI::Image* back = NewImage("Back", main, {0, 0, 400, 400});
    UI::Image* front = NewImage("Front", main, {100, 100, 200, 200});
    UI::Image* label = NewImage("Label", front->GetSceneObject(), {150, 150, 50, 50});
    UI::Image* popup = NewImage("Popup", overlay, {300, 300, 100, 100});

    EXPECT_EQ(HitAt({50, 50}), back->GetSceneObject());
    EXPECT_EQ(HitAt({120, 120}), front->GetSceneObject()); // later sibling over earlier one
    EXPECT_EQ(HitAt({160, 160}), label->GetSceneObject()); // child over its parent
    EXPECT_EQ(HitAt({350, 350}), popup->GetSceneObject()); // higher sort order over everything
    EXPECT_EQ(HitAt({500, 500}), nullptr);

    // Not a raycast target, disabled, or inactive: the hit falls to what lies below.
    label->SetRaycastTarget(false);
    EXPECT_EQ(HitAt({160, 160}), front->GetSceneObject());
    front->SetEnabled(false);
    EXPECT_EQ(HitAt({160, 160}), back->GetSceneObject());
    popup->GetSceneObject()->SetActive(false);
    EXPECT_EQ(HitAt({350, 350}), back->GetSceneObject());

    // Sort order is read when hit testing: lowering the overlay puts it under the main canvas.
    popup->GetSceneObject()->SetActive(true);
    overlay->GetComponent<UI::Canvas>()->SetSortOrder(-1);
    EXPECT_EQ(HitAt({350, 350}), back->GetSceneObject());
}

TEST_F(EventSystemTest, CanvasGroupsThatBlockNoRaycastsLetTouchesThrough) {
    SceneObject* canvas = NewCanvas("Canvas");
    UI::Image* below = NewImage("Below", canvas, {0, 0, 720, 1280});
    SceneObject* screen = NewBox("Screen", canvas, {0, 0, 720, 1280});
    auto* group = screen->AddComponent<CanvasGroup>();
    UI::Image* cover = NewImage("Cover", screen, {0, 0, 720, 1280});
    UI::Image* button = NewImage("Button", screen, {100, 100, 100, 100});
    const Vector2 onButton{150, 150}, elsewhere{500, 500};

    // Alpha 0 and not interactable still take hits.
    group->SetAlpha(0);
    group->SetInteractable(false);
    EXPECT_EQ(HitAt(onButton), button->GetSceneObject());
    EXPECT_EQ(HitAt(elsewhere), cover->GetSceneObject());

    group->SetBlocksRaycasts(false);
    EXPECT_EQ(HitAt(onButton), below->GetSceneObject());
    EXPECT_EQ(HitAt(elsewhere), below->GetSceneObject());

    // A nested group that ignores its parents takes hits again; one that does not, stays blocked.
    auto* buttonGroup = button->GetSceneObject()->AddComponent<CanvasGroup>();
    EXPECT_EQ(HitAt(onButton), below->GetSceneObject());
    buttonGroup->SetIgnoreParentGroups(true);
    EXPECT_EQ(HitAt(onButton), button->GetSceneObject());
    EXPECT_EQ(HitAt(elsewhere), below->GetSceneObject());
    // A disabled group has no say.
    group->SetEnabled(false);
    EXPECT_EQ(HitAt(elsewhere), cover->GetSceneObject());

    // The effective alpha multiplies down to the first group that ignores its parents.
    group->SetEnabled(true);
    group->SetAlpha(0.5f);
    buttonGroup->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaInHierarchy(*button->GetSceneObject()), 0.5f);
    buttonGroup->SetIgnoreParentGroups(false);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaInHierarchy(*button->GetSceneObject()), 0.25f);
    button->SetColor({1, 1, 1, 0.8f});
    EXPECT_FLOAT_EQ(button->DrawColor().a, 0.2f);
    EXPECT_FALSE(CanvasGroup::InteractableInHierarchy(*button->GetSceneObject()));
}

TEST_F(EventSystemTest, ReleaseOnThePressedObjectClicks) {
    SceneObject* canvas = NewCanvas("Canvas");
    SceneObject* button = NewImage("Button", canvas, {100, 100, 200, 100})->GetSceneObject();
    auto* recorder = button->AddComponent<PointerRecorder>();
    // A label over the button, without handlers: events go up to the button.
    NewImage("Label", button, {120, 120, 50, 50})->GetSceneObject()->AddComponent<UI::Text>();

    Touch(0, {130, 130}, TouchPhase::Began);
    EXPECT_EQ(Events(), (Strings{"Button:Enter", "Button:Down"}));
    EXPECT_EQ(recorder->last.press, button);
    EXPECT_EQ(recorder->last.hit->Name(), "Label");
    // Asked while the finger is on the screen: over the button, not for another finger.
    Engine::Touch held;
    held.fingerId = 0;
    held.position = {130, 130};
    held.phase = TouchPhase::Stationary;
    Input::SetTouches({held});
    EXPECT_TRUE(EventSystem::Current().IsPointerOverUI(0));
    EXPECT_FALSE(EventSystem::Current().IsPointerOverUI(1));
    held.position = {600, 600};
    Input::SetTouches({held});
    EXPECT_FALSE(EventSystem::Current().IsPointerOverUI(0));
    Touch(0, {250, 150}, TouchPhase::Moved); // still on the button
    Touch(0, {250, 150}, TouchPhase::Ended);
    EXPECT_EQ(Events(), (Strings{"Button:Enter", "Button:Down", "Button:Drag", "Button:Up", "Button:Click",
                                 "Button:Exit"}));
    EXPECT_EQ(recorder->last.pressPosition, Vector2(130, 130));
    EXPECT_FALSE(EventSystem::Current().IsPointerOverUI(0)); // the finger is gone

    // A press on empty screen reaches nothing.
    Events().clear();
    Tap({600, 600});
    EXPECT_TRUE(Events().empty());
}

TEST_F(EventSystemTest, LeavingThePressedObjectCancelsTheClick) {
    SceneObject* canvas = NewCanvas("Canvas");
    NewImage("Button", canvas, {100, 100, 200, 100})->GetSceneObject()->AddComponent<PointerRecorder>();
    NewImage("Other", canvas, {400, 100, 100, 100})->GetSceneObject()->AddComponent<PointerRecorder>();

    // Slide off onto another object and let go there.
    Touch(0, {150, 150}, TouchPhase::Began);
    Touch(0, {450, 150}, TouchPhase::Moved);
    Touch(0, {450, 150}, TouchPhase::Ended);
    EXPECT_EQ(Events(), (Strings{"Button:Enter", "Button:Down", "Button:Exit", "Other:Enter", "Button:Drag",
                                 "Button:Up", "Other:Exit"}));

    // Slide off and back: no click either.
    Events().clear();
    Touch(0, {150, 150}, TouchPhase::Began);
    Touch(0, {600, 600}, TouchPhase::Moved);
    Touch(0, {150, 150}, TouchPhase::Moved);
    Touch(0, {150, 150}, TouchPhase::Ended);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "Button:Click"), 0);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "Button:Up"), 1);

    // A cancelled touch, and a touch that vanishes from the list, lift without a click.
    for (bool vanish : {false, true}) {
        Events().clear();
        Touch(0, {150, 150}, TouchPhase::Began);
        if (vanish)
            Frame();
        else
            Touch(0, {150, 150}, TouchPhase::Canceled);
        EXPECT_EQ(Events(), (Strings{"Button:Enter", "Button:Down", "Button:Up", "Button:Exit"})) << vanish;
    }
}

TEST_F(EventSystemTest, PressFallsToAClickHandlerWithoutDownHandler) {
    SceneObject* canvas = NewCanvas("Canvas");
    SceneObject* card = NewImage("Card", canvas, {0, 0, 300, 300})->GetSceneObject();
    card->AddComponent<ClickOnly>();
    NewImage("Icon", card, {10, 10, 50, 50});
    Tap({20, 20});
    EXPECT_EQ(Events(), (Strings{"Card:Click"}));
}

TEST_F(EventSystemTest, AnObjectStaysHoveredWhileAnyFingerIsOnIt) {
    SceneObject* canvas = NewCanvas("Canvas");
    NewImage("Button", canvas, {100, 100, 200, 100})->GetSceneObject()->AddComponent<PointerRecorder>();
    const Vector2 a{120, 150}, b{250, 150};

    Touches({{0, a, TouchPhase::Began}});
    Touches({{0, a, TouchPhase::Stationary}, {1, b, TouchPhase::Began}});
    EXPECT_EQ(Events(), (Strings{"Button:Enter", "Button:Down", "Button:Down"}));
    // The first finger lifts: up and click for it, but the button stays hovered by the second.
    Events().clear();
    Touches({{0, a, TouchPhase::Ended}, {1, b, TouchPhase::Stationary}});
    EXPECT_EQ(Events(), (Strings{"Button:Up", "Button:Click"}));
    Events().clear();
    Touches({{1, b, TouchPhase::Ended}});
    EXPECT_EQ(Events(), (Strings{"Button:Up", "Button:Click", "Button:Exit"}));
}

TEST_F(EventSystemTest, HandlersOnInactiveOrDisabledComponentsAreSkipped) {
    SceneObject* canvas = NewCanvas("Canvas");
    SceneObject* panel = NewImage("Panel", canvas, {0, 0, 400, 400})->GetSceneObject();
    panel->AddComponent<PointerRecorder>();
    SceneObject* button = NewImage("Button", panel, {100, 100, 100, 100})->GetSceneObject();
    auto* recorder = button->AddComponent<PointerRecorder>();
    recorder->SetEnabled(false);
    Tap({150, 150});
    // The disabled handler is passed over; the parent takes the press.
    EXPECT_EQ(Events(), (Strings{"Panel:Enter", "Panel:Down", "Panel:Up", "Panel:Click", "Panel:Exit"}));
}
