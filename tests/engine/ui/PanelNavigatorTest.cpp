/*
 * Drives a panel's keyboard-style selection through the input system and checks where it lands and
 * what it does to the controls. The fixture builds the panel and runs a frame, so each test starts
 * with the keys captured and nothing selected. Steps and confirms are then pressed one at a time,
 * each followed by a frame, and the selected object's name, the slider's value and the control's
 * scale show the outcome.
 */
#include "engine/ui/PanelNavigator.h"

#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace Engine;
using Engine::UI::PanelNavigator;

namespace {

// A panel: a button, a toggle inside a row, a slider that is not interactable, a hidden button, a
// slider and a last button.
class PanelNavigatorTest : public UiTestSupport::UiTest {
protected:
    PanelNavigatorTest() {
        SceneObject* canvas = NewCanvas("Canvas");
        m_Panel = NewBox("Panel", canvas, {0, 0, 720, 1280});
        m_Button =
            NewImage("First", m_Panel, {100, 1000, 200, 80})->GetSceneObject()->AddComponent<UI::Button>();
        // The row holds no control itself, so the toggle is reached only by looking deeper than
        // the panel's direct children.
        SceneObject* row = NewBox("Row", m_Panel, {100, 900, 500, 80});
        m_Toggle = NewImage("Toggle", row, {400, 900, 80, 80})->GetSceneObject()->AddComponent<UI::Toggle>();
        // This and the hidden button lie between the toggle and the volume slider, so one step
        // from Toggle to Volume has to pass over both.
        NewImage("Locked", m_Panel, {100, 800, 400, 40})
            ->GetSceneObject()
            ->AddComponent<UI::Slider>()
            ->SetInteractable(false);
        SceneObject* hidden = NewImage("Hidden", m_Panel, {100, 700, 200, 80})->GetSceneObject();
        hidden->AddComponent<UI::Button>();
        hidden->SetActive(false);
        m_Slider =
            NewImage("Volume", m_Panel, {100, 600, 400, 40})->GetSceneObject()->AddComponent<UI::Slider>();
        m_Slider->SetValue(0.5f);
        NewImage("Last", m_Panel, {100, 500, 200, 80})->GetSceneObject()->AddComponent<UI::Button>();
        m_Navigator = m_Panel->AddComponent<PanelNavigator>();
        Frame();
    }
    // Input's navigation state is static and would otherwise carry over into the next test.
    ~PanelNavigatorTest() override { Input::ResetNavigation(); }

    // Returns the selection as it stands after the frame that handles the press, or "none".
    std::string Step(NavigationMove move) {
        World().GetSystem<InputSystem>().PressNavigation(move);
        Frame();
        return m_Navigator->Selected() ? m_Navigator->Selected()->Name() : "none";
    }
    void Confirm() {
        World().GetSystem<InputSystem>().PressSubmit();
        Frame();
    }

    SceneObject* m_Panel = nullptr;
    UI::Button* m_Button = nullptr;
    UI::Toggle* m_Toggle = nullptr;
    UI::Slider* m_Slider = nullptr;
    PanelNavigator* m_Navigator = nullptr;
};

} // namespace

TEST_F(PanelNavigatorTest, StepsGoThroughTheUsableControlsInOrderAndRound) {
    EXPECT_TRUE(Input::IsNavigationCaptured());
    EXPECT_EQ(m_Navigator->Selected(), nullptr);
    // Left and Right act like Up and Down on a button or toggle: Left goes from Last to Volume,
    // Right from Toggle to Volume.
    const std::pair<NavigationMove, const char*> steps[] = {
        {NavigationMove::Down, "First"}, // the first step shows where the selection starts
        {NavigationMove::Down, "Toggle"}, {NavigationMove::Down, "Volume"},  {NavigationMove::Down, "Last"},
        {NavigationMove::Down, "First"},  {NavigationMove::Up, "Last"},      {NavigationMove::Left, "Volume"},
        {NavigationMove::Left, "Volume"}, // on a slider left and right change the value instead
        {NavigationMove::Up, "Toggle"},   {NavigationMove::Right, "Volume"},
    };
    for (const auto& [move, expected] : steps)
        EXPECT_EQ(Step(move), expected);
    // Only the second Left fell on the slider, so it moved once, by a tenth: 0.5 to 0.4.
    EXPECT_FLOAT_EQ(m_Slider->Value(), 0.4f);
    EXPECT_FLOAT_EQ(m_Slider->GetSceneObject()->GetTransform()->LocalScale().x,
                    PanelNavigator::SELECTED_SCALE);
    // The toggle was selected just before, so its size must have been given back when the
    // selection moved on.
    EXPECT_FLOAT_EQ(m_Toggle->GetSceneObject()->GetTransform()->LocalScale().x, 1.0f);

    // Hiding the panel lets go of the keys and gives the control its size back.
    m_Panel->SetActive(false);
    EXPECT_FALSE(Input::IsNavigationCaptured());
    EXPECT_FLOAT_EQ(m_Slider->GetSceneObject()->GetTransform()->LocalScale().x, 1.0f);
}

TEST_F(PanelNavigatorTest, ConfirmClicksTheSelectedControlAndSlidersStepByTheirRange) {
    int clicks = 0;
    const Connection click = m_Button->OnClick().Connect([&clicks] { ++clicks; });
    Step(NavigationMove::Down);
    Confirm();
    EXPECT_EQ(clicks, 1);
    Step(NavigationMove::Down);
    Confirm();
    EXPECT_TRUE(m_Toggle->IsOn());
    Step(NavigationMove::Down);
    Confirm(); // a slider has nothing to confirm
    EXPECT_FLOAT_EQ(m_Slider->Value(), 0.5f);
    // Whole numbers: a tenth of 0..5 rounds to a step of one.
    m_Slider->SetWholeNumbers(true);
    // The range is widened before the value is set, so that 2 lies within it.
    m_Slider->SetMaxValue(5.0f);
    m_Slider->SetValue(2.0f);
    Step(NavigationMove::Right);
    EXPECT_FLOAT_EQ(m_Slider->Value(), 3.0f);
    // Half of 0..5 is 2.5, which from 3 ends at the maximum of 5 whichever way the step is
    // rounded.
    m_Navigator->SetSliderStep(0.5f);
    Step(NavigationMove::Right);
    EXPECT_FLOAT_EQ(m_Slider->Value(), 5.0f);
    // Confirming the toggle and the slider must not have reached the first button again.
    EXPECT_EQ(clicks, 1);
}
