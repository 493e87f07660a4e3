/*
 * Drives the debug overlay without a window: the tests build panels of ordinary UI controls, draw
 * frames, then click at the rectangles the layer recorded for the objects. Input comes back
 * through the controls themselves, so the checks read click counters, change callbacks and control
 * values rather than ImGui state. A drawn frame has to come before a rectangle is read, and again
 * after a change made in code that the overlay should show. Other tests cover when ImGui frames
 * start, which points belong to a panel, taps on a canvas button, and a layer that was never
 * started.
 */
#include "engine/debug/ImGuiLayer.h"
#include "engine/debug/ImGuiPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/ImGuiLayerFixture.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Debug::ImGuiLayer;
using Engine::Debug::ImGuiPanel;
namespace UI = Engine::UI;

using ImGuiTestSupport::ImGuiLayerTest;

TEST_F(ImGuiLayerTest, AClickOnADrawnButtonRunsItsOnClickEvenWhenItsGroupHidesIt) {
    SceneObject* panel = NewPanel("Debug");
    UI::Button* button = NewButton("Open", panel);
    int clicks = 0;
    // The handler holds a reference to the counter, so the counter is declared first and outlives
    // the connection object.
    const Engine::Connection clickConnection = button->OnClick().Connect([&] { ++clicks; });
    Draw(2);

    Click(*button->GetSceneObject());
    EXPECT_EQ(clicks, 1);

    // Invisible but in its place: still takes the click.
    button->GetSceneObject()->AddComponent<UI::CanvasGroup>()->SetAlpha(0.0f);
    Draw();
    Click(*button->GetSceneObject());
    EXPECT_EQ(clicks, 2);

    // A group that makes it not interactable: drawn, but the click does nothing.
    button->GetSceneObject()->GetComponent<UI::CanvasGroup>()->SetInteractable(false);
    Draw();
    Click(*button->GetSceneObject());
    EXPECT_EQ(clicks, 2);

    // A click beside it does nothing either.
    const Rect r = RectOf(*button->GetSceneObject());
    button->GetSceneObject()->GetComponent<UI::CanvasGroup>()->SetInteractable(true);
    Click({r.xMax() + 200.0f, r.yMax() + 200.0f});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ImGuiLayerTest, LayoutGroupsPlaceChildrenInRowsColumnsAndGrids) {
    SceneObject* panel = NewPanel("Layout");
    SceneObject* row = Child("Row", panel);
    row->AddComponent<UI::HorizontalLayoutGroup>();
    UI::Button* a = NewButton("A", row);
    UI::Button* b = NewButton("B", row);
    SceneObject* column = Child("Column", panel);
    column->AddComponent<UI::VerticalLayoutGroup>();
    UI::Button* c = NewButton("C", column);
    UI::Button* d = NewButton("D", column);
    SceneObject* grid = Child("Grid", panel);
    UI::GridLayoutGroup* layout = grid->AddComponent<UI::GridLayoutGroup>();
    layout->SetConstraint(UI::GridLayoutGroup::Constraint::FixedColumnCount);
    // Three cells in two columns leave G1 and G2 on the first row and G3 alone on the second.
    layout->SetConstraintCount(2);
    std::vector<UI::Button*> cells;
    for (const char* name : {"G1", "G2", "G3"})
        cells.push_back(NewButton(name, grid));
    Draw(2);

    const Rect ra = RectOf(*a->GetSceneObject()), rb = RectOf(*b->GetSceneObject());
    EXPECT_FLOAT_EQ(ra.y, rb.y) << "one line";
    // Strictly greater, so there must be a gap between the buttons of a row, while the column
    // check below also accepts buttons that touch.
    EXPECT_GT(rb.x, ra.xMax());
    const Rect rc = RectOf(*c->GetSceneObject()), rd = RectOf(*d->GetSceneObject());
    EXPECT_FLOAT_EQ(rc.x, rd.x) << "one column";
    EXPECT_GE(rd.y, rc.yMax());
    EXPECT_GE(rc.y, ra.yMax()) << "the column comes below the row";
    const Rect g1 = RectOf(*cells[0]->GetSceneObject()), g2 = RectOf(*cells[1]->GetSceneObject()),
               g3 = RectOf(*cells[2]->GetSceneObject());
    EXPECT_FLOAT_EQ(g1.y, g2.y);
    EXPECT_GT(g2.x, g1.x);
    EXPECT_FLOAT_EQ(g3.x, g1.x) << "the third cell starts the second row";
    EXPECT_GT(g3.y, g1.y);

    // Inactive objects are not drawn, and take no room.
    a->GetSceneObject()->SetActive(false);
    Draw();
    EXPECT_FALSE(Layer().DrawnRect(*a->GetSceneObject()));
    // B moves to the x that A had in the earlier frame, which shows that the row closes up instead
    // of leaving a hole.
    EXPECT_FLOAT_EQ(RectOf(*b->GetSceneObject()).x, ra.x);
}

TEST_F(ImGuiLayerTest, ToggleSliderAndFieldWriteWhatThePlayerDoesBackIntoTheControls) {
    SceneObject* panel = NewPanel("Controls");
    SceneObject* toggleObject = Child("Toggle", panel);
    Label(toggleObject, "Switch");
    UI::Toggle* toggle = toggleObject->AddComponent<UI::Toggle>();
    std::vector<bool> switched;
    const Engine::Connection toggleConnection =
        toggle->OnValueChanged().Connect([&](bool on) { switched.push_back(on); });

    SceneObject* sliderObject = Child("Slider", panel);
    // A wide track keeps the clicks near its ends precise: at 300 units, one unit of travel is
    // about 50 / 300 = 0.17 of a value, which whole-number rounding absorbs.
    sliderObject->AddComponent<UI::LayoutElement>()->SetPreferredWidth(300);
    UI::Slider* slider = sliderObject->AddComponent<UI::Slider>();
    slider->SetWholeNumbers(true);
    slider->SetMaxValue(50);
    std::vector<float> moved;
    const Engine::Connection sliderConnection =
        slider->OnValueChanged().Connect([&](float v) { moved.push_back(v); });

    SceneObject* fieldObject = Child("Field", panel);
    UI::InputField* field = fieldObject->AddComponent<UI::InputField>();
    field->SetContentType(UI::InputField::ContentType::IntegerNumber);
    std::vector<std::string> ended;
    const Engine::Connection fieldConnection =
        field->OnEndEdit().Connect([&](const std::string& text) { ended.push_back(text); });
    Draw(2);

    Click(*toggleObject);
    EXPECT_TRUE(toggle->IsOn());
    Click(*toggleObject);
    // Both clicks must report, in order, and exactly once each; a second callback for the same
    // change would lengthen the list.
    EXPECT_EQ(switched, (std::vector<bool>{true, false}));

    // The right end of the track is the maximum.
    const Rect track = RectOf(*sliderObject);
    Click({track.xMax() - 1.0f, track.center().y});
    EXPECT_FLOAT_EQ(slider->Value(), 50);
    // Calling back() on an empty vector is undefined, so the test stops here if the slider never
    // reported a change.
    ASSERT_FALSE(moved.empty());
    EXPECT_FLOAT_EQ(moved.back(), 50);
    // A value set by code shows in the overlay's next frame: the left end goes back to 0.
    slider->SetValue(20);
    // The frame lets the overlay take over the 20 before the next click; the click then has to
    // override it.
    Draw();
    Click({track.x + 1.0f, track.center().y});
    EXPECT_FLOAT_EQ(slider->Value(), 0);

    // Typing: the field is edited while ImGui's is, and ends with it.
    Click(*fieldObject);
    // Focus has to be on the field before characters are queued, since ImGui hands typed text to
    // the active input.
    EXPECT_TRUE(field->IsFocused());
    for (char ch : std::string("42"))
        ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(ch));
    // AddInputCharacter only queues the characters; they reach the field when the next frame
    // processes the queue.
    Draw();
    EXPECT_EQ(field->GetText(), "42");
    // The text is already written back while typing, but the end-edit callback waits until focus
    // is lost.
    EXPECT_TRUE(ended.empty());
    // A click away from the field ends the edit, and that must deliver the final text exactly
    // once.
    Click({700.0f, 1200.0f});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"42"}));
}

TEST_F(ImGuiLayerTest, NoImGuiFrameRunsUntilAPanelFirstShowsThenFramesRunWithoutPanelsToo) {
    Draw(3);
    // Three draws without a panel leave ImGui's own frame counter at zero, so the layer returns
    // before it begins a frame.
    EXPECT_EQ(ImGui::GetFrameCount(), 0) << "a game without a debug panel never starts ImGui's frames";
    SceneObject* panel = NewPanel("Debug");
    Label(panel, "shown");
    Draw();
    EXPECT_EQ(ImGui::GetFrameCount(), 1);
    EXPECT_TRUE(Layer().DrawnRect(*panel));
    panel->SetActive(false);
    Draw();
    // Hiding the last panel does not stop the frames: the counter goes from 1 to 2 although
    // nothing is left to draw.
    EXPECT_EQ(ImGui::GetFrameCount(), 2) << "once started, frames go on so ImGui lets go of the panel";
    EXPECT_FALSE(Layer().DrawnRect(*panel));
}

TEST_F(ImGuiLayerTest, OnlyEnabledPanelsAreDrawnAndOnlyPressesOnThemAreTakenFromTheGame) {
    SceneObject* panel = NewPanel("Debug");
    UI::Button* button = NewButton("Menu", panel);
    SceneObject* other = NewPanel("Other");
    // Anchoring the second panel to the opposite corner keeps the two apart, so the middle of the
    // screen is free for the playfield check.
    other->GetComponent<ImGuiPanel>()->SetAnchor({1.0f, 1.0f});
    Label(other, "corner");
    Draw(2);
    EXPECT_EQ(Layer().PanelCount(), 2);
    const Rect r = RectOf(*button->GetSceneObject());
    EXPECT_TRUE(Layer().IsOverPanel(r.center()));
    EXPECT_GT(RectOf(*other).x, 360.0f) << "anchored to the lower right";

    EXPECT_FALSE(Layer().IsOverPanel({360.0f, 640.0f})) << "the playfield";

    other->SetActive(false);
    Draw();
    EXPECT_EQ(Layer().PanelCount(), 1);
    // A hidden panel's rectangle must not linger from the last frame in which it was drawn.
    EXPECT_FALSE(Layer().DrawnRect(*other));
    World().Destroy(panel);
    // The world runs a frame between the destruction and the draw, so the layer is checked only
    // after both have happened.
    Frame();
    Draw();
    EXPECT_EQ(Layer().PanelCount(), 0);
    // This uses the rectangle copied earlier, because the button belonged to the destroyed panel.
    // The same point was over a panel before.
    EXPECT_FALSE(Layer().IsOverPanel(r.center()));
}

TEST_F(ImGuiLayerTest, AButtonOnACanvasTakesATapAsAClick) {
    SceneObject* canvas = NewCanvas("Canvas");
    UI::Button* button =
        NewImage("Button", canvas, {100, 100, 200, 80})->GetSceneObject()->AddComponent<UI::Button>();
    int clicks = 0;
    const Engine::Connection clickConnection = button->OnClick().Connect([&] { ++clicks; });
    // The tap begins and ends at (150, 140), inside the button's rectangle of (100, 100) with size
    // 200 by 80; (500, 500) below lies outside it.
    Touch(0, {150, 140}, TouchPhase::Began);
    Touch(0, {150, 140}, TouchPhase::Ended);
    EXPECT_EQ(clicks, 1);
    // Slid off before lifting: no click.
    Touch(0, {150, 140}, TouchPhase::Began);
    Touch(0, {500, 500}, TouchPhase::Moved);
    Touch(0, {500, 500}, TouchPhase::Ended);
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    // Press() reports whether the press was taken. A button that is not interactable returns false
    // and does not run its handlers.
    EXPECT_FALSE(button->Press());
    EXPECT_EQ(clicks, 1);
}

// A plain TEST without the fixture, so no ImGui start has happened. Drawing and hit testing must
// both be harmless on such a layer, and drawing must not start it implicitly.
TEST(ImGuiLayerWithoutStart, DoesNothing) {
    ImGuiLayer layer;
    layer.Draw();
    EXPECT_FALSE(layer.IsInitialized());
    EXPECT_FALSE(layer.IsOverPanel({0.0f, 0.0f}));
}
