/*
 * Builds debug menus from a small scene document and checks where widgets are placed and how they
 * pass values on. Add methods put a widget under the menu's current parent; Begin methods create a
 * group and move that parent into it, and EndLayoutGroup moves it back up one level. Toggles and
 * sliders take a getter and a setter, either of which may be null. Init shows the getter's value
 * and reports it once, and later changes of the control go to the setter. Typed slider text is
 * parsed and clamped first.
 */
#include "Debugs/DebugMenu.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;
using Debugs::DebugButton;
using Debugs::DebugFloatSlider;
using Debugs::DebugIntSlider;
using Debugs::DebugMenu;
using Debugs::DebugParam;
using Debugs::DebugToggle;
namespace UI = Engine::UI;

namespace {

// A menu on the shipped widget templates, built as a template load builds it.
class DebugMenuTest : public TestSupport::WorldTest {
protected:
    // The param path is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
    // The two references are scene paths, so they must match the object names Menu, Background and
    // Top in the same document.
    DebugMenu& LoadMenu(const std::string& param = "Params/DebugParam") {
        const std::string text = R"({"name": "Test", "objects": [{"name": "Menu", "components": [
            {"type": "DebugMenu", "m_DebugParam": ")" +
                                 param +
                                 R"(", "m_BgCanvasGroup": "Menu/Background", "m_TopTransform": "Menu/Top"}],
            "children": [
                {"name": "Background", "components": [{"type": "CanvasGroup", "m_Alpha": 1}]},
                {"name": "Top"}]}]})";
        // The document is loaded inside one activation batch, and the menu is fetched through
        // Instance only after the batch has ended.
        World().BeginActivationBatch();
        EXPECT_TRUE(SceneLoader::LoadSceneDocument(*World().ActiveScene(), Json::parse(text), "menu-test"));
        World().EndActivationBatch();
        DebugMenu* menu = DebugMenu::Instance();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    static Transform* ParentOf(const Component* widget) { return widget->GetTransform()->Parent(); }
    // A widget without a Text gives an empty string, just like a blank label, so compare against
    // non-empty titles.
    static std::string LabelOf(const Component* widget) {
        const UI::Text* text = widget->GetComponentInChildren<UI::Text>(true);
        return text ? text->GetText() : "";
    }
    // The tolerance is far below one 8-bit colour step (1/255, about 0.0039), so neighbouring byte
    // values still count as different.
    static void ExpectColor(const Color& actual, const Color& expected) {
        EXPECT_NEAR(actual.r, expected.r, 1e-4f);
        EXPECT_NEAR(actual.g, expected.g, 1e-4f);
        EXPECT_NEAR(actual.b, expected.b, 1e-4f);
        EXPECT_NEAR(actual.a, expected.a, 1e-4f);
    }
    // Ends the slider's text editing with `text`, as a player typing it would.
    static void Type(UI::InputField& field, const std::string& text) {
        // The order matters: the text is set while the field is being edited, and ending the edit
        // is what hands it to the slider.
        field.ActivateInputField();
        field.SetText(text);
        field.DeactivateInputField();
    }
};

} // namespace

TEST_F(DebugMenuTest, GroupsNestAndEndingAtTheTopWarnsAndStays) {
    DebugMenu& menu = LoadMenu();
    Transform* top = menu.TopTransform();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(menu.CurrParent(), top);

    DebugButton* first = menu.AddButton("First", nullptr);
    UI::HorizontalLayoutGroup* row = menu.BeginHorizontalLayoutGroup();
    ASSERT_NE(row, nullptr);
    DebugToggle* inRow = menu.AddToggle("In row", nullptr, nullptr);
    UI::VerticalLayoutGroup* column = menu.BeginVerticalLayoutGroup();
    ASSERT_NE(column, nullptr);
    DebugIntSlider* inColumn = menu.AddIntSlider("In column", nullptr, nullptr, 0, 5);
    menu.EndLayoutGroup();
    // One EndLayoutGroup has left the column, so the current parent is the row again and not yet
    // the top.
    UI::LayoutElement* afterColumn = menu.AddSpace();
    menu.EndLayoutGroup();
    UI::GridLayoutGroup* grid = menu.BeginGridLayoutGroup();
    ASSERT_NE(grid, nullptr);
    DebugFloatSlider* inGrid = menu.AddFloatSlider("In grid", nullptr, nullptr, 0, 1);
    menu.EndLayoutGroup();
    DebugButton* last = menu.AddButton("Last", nullptr);

    // Stops here if any widget is null, because ParentOf dereferences its argument.
    ASSERT_TRUE(first && inRow && inColumn && afterColumn && inGrid && last);
    EXPECT_EQ(ParentOf(first), top);
    EXPECT_EQ(ParentOf(row), top);
    EXPECT_EQ(ParentOf(inRow), row->GetTransform());
    EXPECT_EQ(ParentOf(column), row->GetTransform());
    EXPECT_EQ(ParentOf(inColumn), column->GetTransform());
    EXPECT_EQ(ParentOf(afterColumn), row->GetTransform());
    EXPECT_EQ(ParentOf(grid), top);
    EXPECT_EQ(ParentOf(inGrid), grid->GetTransform());
    EXPECT_EQ(ParentOf(last), top);
    // The four are first, row, grid and last; nested widgets are children of their groups and do
    // not count.
    EXPECT_EQ(top->Children().size(), 4u) << "in the order they were added";
    EXPECT_EQ(top->Children().back(), last->GetTransform());

    LogCapture log;
    // Three Begin calls have been matched by three End calls, so this one has no group left to
    // leave.
    menu.EndLayoutGroup();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "これ以上階層を上がれません."));
    EXPECT_EQ(menu.CurrParent(), top);
    EXPECT_EQ(ParentOf(menu.AddSpace()), top);
}

TEST_F(DebugMenuTest, ToggleOpenShowsTheBackgroundOnlyWhileOpenAndReportsTheFlag) {
    DebugMenu& menu = LoadMenu();
    UI::CanvasGroup* bg = World().ActiveScene()->Find("Menu/Background")->GetComponent<UI::CanvasGroup>();
    EXPECT_FALSE(menu.IsOpen());
    // The scene document gives this group an alpha of 1, so a 0 here shows that the menu itself
    // hid it.
    EXPECT_FLOAT_EQ(bg->Alpha(), 0.0f) << "closed at the start";
    EXPECT_FALSE(bg->BlocksRaycasts());
    std::vector<bool> reported;
    const Engine::Connection openConnection =
        menu.OnChangedOpenAction().Connect([&](bool open) { reported.push_back(open); });

    // The return value is the new state, not the previous one.
    EXPECT_TRUE(menu.ToggleOpen());
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_FLOAT_EQ(bg->Alpha(), 1.0f);
    EXPECT_TRUE(bg->BlocksRaycasts());
    EXPECT_FALSE(menu.ToggleOpen());
    EXPECT_FLOAT_EQ(bg->Alpha(), 0.0f);
    EXPECT_FALSE(bg->BlocksRaycasts());
    // One report per call, each with the state just entered.
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

TEST_F(DebugMenuTest, AKindOutsideTheTemplateTableIsAnErrorAndAddsNothing) {
    TestSupport::TempAssets assets;
    // The temporary folder holds the short parameter file, while the Space template it refers to
    // comes from the source assets, so both roots are needed.
    AssetPaths::SetRoots({assets.Path(), BLOCKTOWN_SOURCE_ASSETS});
    // Entries are indexed by UIType. With three of them, Toggle and GridLayoutGroup fall past the
    // end, Button lands on a null template, and Space at index 1 is the one usable entry.
    assets.Write("Params/ShortDebugParam.json", R"({"type": "DebugParam", "m_UIDatas": [
        {"m_Template": null}, {"m_Template": "Templates/Debugs/Space"}, {"m_Template": null}]})");
    DebugMenu& menu = LoadMenu("Params/ShortDebugParam");
    LogCapture log;
    EXPECT_EQ(menu.AddToggle("Beyond", nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "無効な番号です。UIType[Toggle]"));
    EXPECT_EQ(menu.BeginGridLayoutGroup(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "無効な番号です。UIType[GridLayoutGroup]"));
    EXPECT_EQ(menu.CurrParent(), menu.TopTransform()) << "a group that was not made is not entered";
    // Button's index is inside the table but its entry is null, which gives a different error from
    // an index out of range.
    EXPECT_EQ(menu.AddButton("No template", nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no template"));
    EXPECT_NE(menu.AddSpace(), nullptr);
    // Only the space was added; the three refused widgets left no empty objects behind.
    EXPECT_EQ(menu.TopTransform()->Children().size(), 1u);

    const DebugParam& param = *Assets::Load<DebugParam>("Params/ShortDebugParam");
    // A value without a name in the enum is reported by its number instead.
    EXPECT_EQ(param.GetUIData(static_cast<DebugParam::UIType>(42)), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "無効な番号です。UIType[42]"));
}

TEST_F(DebugMenuTest, ButtonShowsItsTitleAndRunsItsCallbackOncePerClick) {
    DebugMenu& menu = LoadMenu();
    int clicks = 0;
    DebugButton* button = menu.AddButton("Reload", [&] { ++clicks; });
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(LabelOf(button), "Reload");
    ASSERT_NE(button->Button(), nullptr);
    // Pressing the UI button, not calling the lambda, tests the subscription that Init made.
    button->Button()->Press();
    EXPECT_EQ(clicks, 1);
    // Initialised again: the new callback replaces the old one, still once per click.
    int others = 0;
    button->Init("Other", [&] { ++others; });
    button->Button()->Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(LabelOf(button), "Other");
    // No callback: a click does nothing.
    menu.AddButton("Inert", nullptr)->Button()->Press();
}

TEST_F(DebugMenuTest, ToggleFollowsItsGetterTintsItsImageAndFeedsItsSetter) {
    DebugMenu& menu = LoadMenu();
    bool value = true;
    std::vector<bool> set;
    // The setter also writes value, so the getter agrees with the control after a flip and a later
    // pull finds nothing to change.
    DebugToggle* toggle = menu.AddToggle(
        "Sound", [&] { return value; },
        [&](bool v) {
            set.push_back(v);
            value = v;
        });
    ASSERT_NE(toggle, nullptr);
    const UI::Image* image = toggle->GetSceneObject()->GetComponentInChildren<UI::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(LabelOf(toggle), "Sound");
    EXPECT_TRUE(toggle->Toggle()->IsOn());
    EXPECT_EQ(set, (std::vector<bool>{true})) << "the value is reported once at Init";
    ExpectColor(image->GetColor(),
                Color(60 / 255.0f, 179 / 255.0f, 113 / 255.0f, 1.0f)); // the template's on colour

    // The player flips it.
    toggle->Toggle()->SetIsOn(false);
    EXPECT_EQ(set, (std::vector<bool>{true, false}));
    EXPECT_FALSE(value);
    // Switching off changes the tint as well, from the green above to this grey.
    ExpectColor(image->GetColor(), Color(90 / 255.0f, 90 / 255.0f, 90 / 255.0f, 1.0f));

    // A value changed elsewhere shows only when pulled; an unchanged one is not reported again.
    value = true;
    // The first pull finds true against a shown false, so it flips the toggle and reports, giving
    // three entries. The second pull finds no difference and adds none.
    toggle->UpdateValue(false);
    EXPECT_TRUE(toggle->Toggle()->IsOn());
    toggle->UpdateValue(false);
    EXPECT_EQ(set, (std::vector<bool>{true, false, true}));
    toggle->UpdateValue(true);
    EXPECT_EQ(set.size(), 4u) << "forced: reported although unchanged";
}

TEST_F(DebugMenuTest, ToggleWithoutGetterReportsItsOwnStateOnceAtInit) {
    DebugMenu& menu = LoadMenu();
    std::vector<bool> set;
    DebugToggle* toggle = menu.AddToggle("Free", nullptr, [&](bool v) { set.push_back(v); });
    ASSERT_NE(toggle, nullptr);
    // With no getter to pull from, the starting value is the toggle's own state, which is off
    // here.
    EXPECT_EQ(set, (std::vector<bool>{false}));
    toggle->Toggle()->SetIsOn(true);
    EXPECT_EQ(set, (std::vector<bool>{false, true}));
}

TEST_F(DebugMenuTest, FloatSliderShowsTheGetterValueAndCallsTheSetterOnce) {
    DebugMenu& menu = LoadMenu();
    std::vector<float> set;
    DebugFloatSlider* slider = menu.AddFloatSlider(
        "Speed", [] { return 3.0f; }, [&](float v) { set.push_back(v); }, 1, 10);
    ASSERT_NE(slider, nullptr);
    // A whole number is shown without decimals, while 2.5 below keeps its fraction.
    EXPECT_EQ(LabelOf(slider), "Speed: 3");
    // A single entry means that setting the range 1 to 10 reported no value of its own before the
    // 3 arrived.
    EXPECT_EQ(set, (std::vector<float>{3.0f}));
    EXPECT_FLOAT_EQ(slider->Slider()->MinValue(), 1);
    EXPECT_FLOAT_EQ(slider->Slider()->MaxValue(), 10);

    slider->Slider()->SetValue(2.5f);
    EXPECT_EQ(LabelOf(slider), "Speed: 2.5");
    EXPECT_EQ(set.back(), 2.5f);
}

TEST_F(DebugMenuTest, IntSliderTruncatesBindsAndPullsTheGetterValue) {
    DebugMenu& menu = LoadMenu();
    int value = 30;
    std::vector<int> set;
    DebugIntSlider* slider = menu.AddIntSlider(
        "Max block", [&] { return value; },
        [&](int v) {
            set.push_back(v);
            value = v;
        },
        0, 100);
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->Slider()->WholeNumbers());
    EXPECT_EQ(LabelOf(slider), "Max block: 30");
    EXPECT_EQ(set, (std::vector<int>{30}));

    slider->Slider()->SetValue(41);
    EXPECT_EQ(value, 41);
    EXPECT_EQ(LabelOf(slider), "Max block: 41");
    // The handler is called directly because a whole-number slider would not hold 7.9. Rounding
    // would give 8.
    slider->OnValueChanged(7.9f);
    EXPECT_EQ(set.back(), 7) << "truncated, not rounded";

    // Initialised again on a new range: the range change alone reaches no setter.
    set.clear();
    value = 60;
    // The slider stands below the new minimum of 50, so the range change pushes it up to 50. If
    // that reached a setter, set would start with 50 instead of 60.
    slider->Init(
        "Max block", [&] { return value; }, [&](int v) { set.push_back(v); }, 50, 80);
    EXPECT_EQ(set, (std::vector<int>{60}));
    // The old and new setters both push into set, so a leftover subscription would show up as a
    // second 70.
    slider->Slider()->SetValue(70);
    EXPECT_EQ(set, (std::vector<int>{60, 70})) << "one subscription, however often Init runs";
}

TEST_F(DebugMenuTest, TypedValuesMoveTheSliderWithinItsRangeAndOthersAreIgnored) {
    DebugMenu& menu = LoadMenu();
    DebugIntSlider* ints = menu.AddIntSlider("Int", nullptr, nullptr, -10, 100);
    DebugFloatSlider* floats = menu.AddFloatSlider("Float", nullptr, nullptr, 1, 10);
    ASSERT_TRUE(ints && floats);
    // Each text goes to an int slider from -10 to 100 and a float slider from 1 to 10.
    struct Case {
        const char* text;
        float intValue;   // the int slider after it, starting from 5
        float floatValue; // the float slider after it, starting from 5
    };
    // Values out of range are clamped: 250 gives 100 and 10. The int side refuses 2.5 and 1e1,
    // which the float side reads as 2.5 and 10. Spaces around a number and a plus sign are
    // accepted, trailing letters are not. 99999999999 does not fit a 32-bit int, so the int slider
    // ignores it, while the float slider clamps it to 10.
    const Case cases[] = {
        {"42", 42, 10},   {" 7 ", 7, 7},    {"+3", 3, 3},   {"-4", -4, 1},          {"250", 100, 10},
        {"-999", -10, 1}, {"2.5", 5, 2.5f}, {"1e1", 5, 10}, {"abc", 5, 5},          {"", 5, 5},
        {"12abc", 5, 5},  {"nan", 5, 5},    {"inf", 5, 5},  {"99999999999", 5, 10},
    };
    for (const Case& c : cases) {
        // Both start again from 5, which lies inside both ranges, so an ignored text is recognised
        // by the value staying at 5.
        ints->Slider()->SetValue(5);
        floats->Slider()->SetValue(5);
        ints->OnEndEdit(c.text);
        floats->OnEndEdit(c.text);
        EXPECT_FLOAT_EQ(ints->Slider()->Value(), c.intValue) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(floats->Slider()->Value(), c.floatValue) << '"' << c.text << '"';
    }

    // Through the text field, as typed: above the maximum gives the maximum, and is reported.
    std::vector<int> set;
    ints->Init(
        "Int", nullptr, [&](int v) { set.push_back(v); }, -10, 100);
    // Drops the report made by Init, so that only the typed value is counted.
    set.clear();
    ASSERT_NE(ints->InputField(), nullptr);
    Type(*ints->InputField(), "1000");
    EXPECT_FLOAT_EQ(ints->Slider()->Value(), 100);
    // The setter gets the clamped 100 once and does not see the typed 1000.
    EXPECT_EQ(set, (std::vector<int>{100}));
    EXPECT_EQ(LabelOf(ints), "Int: 100");
}
