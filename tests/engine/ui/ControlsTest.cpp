/*
 * Drives a slider, a toggle and a text input field with simulated touches and direct setter calls,
 * then checks the stored state and, for the slider and toggle, the graphic tied to it. Controls
 * are built in code on a canvas, except for the toggle, which comes from a JSON scene so that its
 * reference to the mark is resolved by a load. Listeners append to local vectors, so the number
 * and order of reports are compared as well as the final value. Steps within a test build on the
 * state left by earlier ones, so their order matters.
 */
#include "engine/scene/SceneLoader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Engine;
using Engine::UI::InputField;
using Engine::UI::Slider;
using Engine::UI::Toggle;

namespace {
class ControlsTest : public UiTestSupport::UiTest {
protected:
    // Builds a scene document the way a scene load does: references resolve before creation.
    bool LoadDocument(const Json& doc, const char* file) {
        // The batch spans the whole load and is closed before the result is returned, so a load
        // that reports failure does not leave it open.
        World().BeginActivationBatch();
        const bool ok = SceneLoader::LoadSceneDocument(*World().ActiveScene(), doc, file);
        World().EndActivationBatch();
        return ok;
    }
};
} // namespace

TEST_F(ControlsTest, SliderKeepsItsValueInRangeAndReportsChanges) {
    SceneObject* canvas = NewCanvas("Canvas");
    SceneObject* object = NewImage("Slider", canvas, {100, 100, 400, 40})->GetSceneObject();
    auto* slider = object->AddComponent<Slider>();
    std::vector<float> reported;
    // The listener captures the vector by reference. The vector is declared first, so it is
    // destroyed after the connection.
    const Engine::Connection valueConnection =
        slider->OnValueChanged().Connect([&](float v) { reported.push_back(v); });

    slider->SetMaxValue(10);
    slider->SetValue(3.4f);
    slider->SetValue(3.4f); // unchanged: not reported again
    slider->SetValue(25);   // clamped to the maximum
    slider->SetValueWithoutNotify(1);
    // Setting the maximum adds no report, 3.4 is reported once and 25 arrives as 10. The silent
    // change to 1 shows only in the value.
    EXPECT_EQ(reported, (std::vector<float>{3.4f, 10}));
    EXPECT_FLOAT_EQ(slider->Value(), 1);

    // Whole numbers round; a new minimum above the value pulls it up and reports it.
    reported.clear();
    slider->SetWholeNumbers(true);
    slider->SetValue(6.6f);
    slider->SetMinValue(8);
    // 6.6 rounds to 7, then the minimum of 8 lifts it to 8. Switching on whole numbers reports
    // nothing, as the value was already 1.
    EXPECT_EQ(reported, (std::vector<float>{7, 8}));
    // The range is now 8 to 10 with the value at its lower end: (8 - 8) / (10 - 8) = 0.
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0);
    // Minimum equal to maximum: the one value there is.
    slider->SetMaxValue(8);
    slider->SetValue(100);
    EXPECT_FLOAT_EQ(slider->Value(), 8);
}

TEST_F(ControlsTest, SliderFollowsTheFingerAlongItsTrackAndShowsTheValue) {
    SceneObject* canvas = NewCanvas("Canvas");
    SceneObject* object = NewBox("Slider", canvas, {100, 100, 400, 40});
    SceneObject* track = NewBox("Track", object, {100, 100, 400, 40});
    SceneObject* fill = NewImage("Fill", track, {100, 100, 400, 40})->GetSceneObject();
    // The fill reaches only as far as the value, so this full-size image gives touches something
    // to land on along the rest of the track.
    NewImage("Hit", object, {100, 100, 400, 40});
    auto* slider = object->AddComponent<Slider>();
    UI::RectTransform* fillRect = RectOf(fill);
    // Fill spans the track from its left edge to the value.
    fillRect->SetSizeDelta({0, 0});
    // Without extra size or offset the fill matches its anchors exactly, so its width is the
    // value's share of the track.
    fillRect->SetAnchoredPosition({0, 0});
    slider->SetFillRect(fillRect);
    slider->SetMaxValue(100);

    // (200 - 100) / 400 = 0.25, which is 25 on a range up to 100.
    Touch(0, {200, 120}, TouchPhase::Began); // a quarter along
    EXPECT_NEAR(slider->Value(), 25, 1e-3f);
    EXPECT_NEAR(fillRect->ScreenRect().width, 100, 1e-3f);
    EXPECT_NEAR(fillRect->ScreenRect().x, 100, 1e-3f);
    Touch(0, {400, 500}, TouchPhase::Moved); // dragging keeps working off the slider
    EXPECT_NEAR(slider->Value(), 75, 1e-3f);
    // (900 - 100) / 400 = 2, beyond the end of the track, so the value stops at 100.
    Touch(0, {900, 500}, TouchPhase::Moved);
    EXPECT_NEAR(slider->Value(), 100, 1e-3f);
    EXPECT_NEAR(fillRect->ScreenRect().width, 400, 1e-3f);
    Touch(0, {900, 500}, TouchPhase::Ended);

    // Not interactable (through a group): touches leave the value alone.
    object->AddComponent<UI::CanvasGroup>()->SetInteractable(false);
    // This position would give 12.5 if the touch were accepted.
    Tap({150, 120});
    EXPECT_NEAR(slider->Value(), 100, 1e-3f);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndShowsItsMark) {
    const Json doc = Json::parse(R"({"name": "T", "objects": [{
        "name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
        "children": [{"name": "Toggle",
                      "transform": {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [0, 0],
                                    "m_Pivot": [0, 0], "m_SizeDelta": [100, 100]},
                      "components": [{"type": "Image"}, {"type": "Toggle", "m_IsOn": true, "m_Graphic": "Canvas/Toggle/Check"}],
                      "children": [{"name": "Check", "transform": {"type": "RectTransform"},
                                    "components": [{"type": "Image", "m_RaycastTarget": false}]}]}]}]})");
    // Stops the test here on a failed load, before the lookups below are dereferenced.
    ASSERT_TRUE(LoadDocument(doc, "T.json"));
    SceneObject* object = World().ActiveScene()->Find("Canvas/Toggle");
    auto* toggle = object->GetComponent<Toggle>();
    auto* check = World().ActiveScene()->Find("Canvas/Toggle/Check")->GetComponent<UI::Image>();
    std::vector<bool> reported;
    const Engine::Connection valueConnection =
        toggle->OnValueChanged().Connect([&](bool on) { reported.push_back(on); });
    EXPECT_TRUE(check->IsEnabled());

    Tap({50, 50});
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->IsEnabled());
    Tap({50, 50});
    Tap({500, 500}); // elsewhere
    toggle->SetIsOnWithoutNotify(false);
    // Only the two taps on the toggle report. The tap elsewhere and the silent set add nothing.
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));
    toggle->SetInteractable(false);
    // The toggle is off here, so an accepted tap would turn it on.
    Tap({50, 50});
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(ControlsTest, InputFieldFiltersTypingAndReportsTheEndOfEditing) {
    SceneObject* canvas = NewCanvas("Canvas");
    SceneObject* object = NewImage("Field", canvas, {0, 0, 300, 60})->GetSceneObject();
    NewImage("Elsewhere", canvas, {400, 400, 100, 100});
    auto* field = object->AddComponent<InputField>();
    std::vector<std::string> edits, ends;
    const Engine::Connection editConnection =
        field->OnValueChanged().Connect([&](const std::string& t) { edits.push_back(t); });
    const Engine::Connection endEditConnection =
        field->OnEndEdit().Connect([&](const std::string& t) { ends.push_back(t); });

    struct Case {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* expected;
    };
    // A limit of 0 means no limit, and limits count characters, not bytes: "hél" is three
    // characters but four bytes in UTF-8. Integers keep a minus only at the front, and decimals
    // keep only the first dot.
    const Case cases[] = {
        {InputField::ContentType::Standard, 0, "héllo", "héllo"},
        {InputField::ContentType::Standard, 3, "héllo", "hél"},
        {InputField::ContentType::IntegerNumber, 0, "-12a3.5-", "-1235"},
        {InputField::ContentType::DecimalNumber, 0, "1.2.3x", "1.23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clears the previous case's text before the type and limit change, without reporting an
        // edit.
        field->SetTextWithoutNotify("");
        field->SetContentType(c.type);
        field->SetCharacterLimit(c.limit);
        // Typing counts only while the field is being edited.
        field->AppendText(c.typed);
        EXPECT_EQ(field->GetText(), "");
        // Focus comes with the press itself, before the finger lifts.
        Touch(0, {10, 10}, TouchPhase::Began);
        EXPECT_TRUE(field->IsFocused());
        field->AppendText(c.typed);
        EXPECT_EQ(field->GetText(), c.expected);
        Touch(0, {10, 10}, TouchPhase::Ended);
        // Pressing elsewhere ends editing.
        Tap({450, 450});
        EXPECT_FALSE(field->IsFocused());
        // Calling back() on an empty vector is undefined, so the test must stop here if nothing
        // was reported.
        ASSERT_FALSE(ends.empty());
        EXPECT_EQ(ends.back(), c.expected);
    }
    // One report per case: neither the ignored typing nor the release on the field counts as an
    // end of editing.
    EXPECT_EQ(ends.size(), 4u);

    // Backspace removes whole characters.
    field->SetContentType(InputField::ContentType::Standard);
    field->SetCharacterLimit(0);
    field->SetText("aé");
    field->ActivateInputField();
    // "é" takes two bytes in UTF-8, so removing a single byte would leave a broken character
    // behind.
    field->Backspace();
    EXPECT_EQ(field->GetText(), "a");
    field->Submit();
    // Submitting reports the end of editing without a tap elsewhere.
    EXPECT_EQ(ends.back(), "a");
    EXPECT_EQ(edits.back(), "a");
}
