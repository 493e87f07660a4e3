/*
 * Loads small scenes from JSON text, sets numbers on their digit displays and reads the result
 * back from the sprites of the row's active children. NumberDisplayTest holds the loading and
 * reading that both displays share, and NumberImageUITest adds a ready canvas row for the
 * interface display. A display starts with one authored digit and clones it for longer numbers, so
 * many checks depend on what earlier SetNumber calls in the same test left behind. The world-space
 * display is put through a shorter run of the same checks at the end.
 */
#include "Common/UI/NumberImageUI.h"
#include "Common/UI/DigitImage.h"
#include "Common/UI/DigitSpriteRenderer.h"
#include "Common/UI/NumberSpriteRendererUI.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace Engine;
using Common::UI::DigitImage;
using Common::UI::DigitSpriteRenderer;
using Common::UI::NumberImageUI;
using Common::UI::NumberSpriteRendererUI;

namespace {

// JSON text spliced into the scene documents. The position of each name equals its digit, which is
// what lets a sprite name be read back as the number shown.
const char* DIGIT_SPRITES =
    R"(["Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9"])";

// Base for tests that bring their own scene. The sprite getter is passed to Shown as a function,
// so one reader serves rows of interface images and rows of world sprites.
class NumberDisplayTest : public TestSupport::WorldTest {
protected:
    // Takes the JSON of a single root object and wraps it into a scene document for the active
    // scene. The activation batch is closed before the result is returned, so a load that reports
    // failure does not leave it open.
    bool Load(const std::string& object) {
        const std::string doc = R"({"name": "T", "objects": [)" + object + "]}";
        World().BeginActivationBatch();
        const bool ok = SceneLoader::LoadSceneDocument(*World().ActiveScene(), Json::parse(doc), "digits");
        World().EndActivationBatch();
        return ok;
    }
    SceneObject* Find(const std::string& path) { return World().ActiveScene()->Find(path); }

    // What the row shows, read from its active children in sibling order: the digit of each
    // sprite "DigitN", "." for the point.
    static std::string Shown(const Transform& row, const std::string& (*sprite)(const SceneObject&)) {
        // Active children with the sprites Digit3, Dot, Digit1 and Digit4 give "3.14". Any other
        // sprite name becomes "?", so a wrong picture shows up in the compared text instead of
        // being dropped.
        std::string shown;
        for (const Transform* child : row.Children()) {
            const SceneObject& obj = *child->GetSceneObject();
            // The child's own flag is tested, not that of its parents, so a row that is itself
            // hidden can still be read. The negative number test relies on this.
            if (!obj.ActiveSelf())
                continue;
            const std::string& name = sprite(obj);
            shown += name.rfind("Digit", 0) == 0 ? name.substr(5) : std::string(name == "Dot" ? "." : "?");
        }
        return shown;
    }
};

// The object must carry an Image: the component is used without a null check. The same holds for
// the two getters below with their components.
const std::string& ImageSprite(const SceneObject& obj) {
    return obj.GetComponent<UI::Image>()->Sprite();
}
Color ImageColor(const SceneObject& obj) {
    return obj.GetComponent<UI::Image>()->GetColor();
}
const std::string& RendererSprite(const SceneObject& obj) {
    return obj.GetComponent<SpriteRenderer>()->Sprite();
}

// A canvas with a row of interface digits laid out by a horizontal layout; the point is off
// unless a test turns it on.
class NumberImageUITest : public NumberDisplayTest {
protected:
    void SetUp() override {
        // The digit gets distinctive values for placement, scale, colour and width, plus a child
        // of its own, so that a clone which missed one of them can be told from a true copy.
        ASSERT_TRUE(Load(std::string(R"({"name": "Canvas", "transform": {"type": "RectTransform"},
            "components": [{"type": "Canvas"}], "children": [
              {"name": "Row", "transform": {"type": "RectTransform", "m_SizeDelta": [400, 80]},
               "components": [{"type": "HorizontalLayoutGroup"},
                 {"type": "NumberImageUI", "m_DigitImageBase": "Canvas/Row/Digit", "m_Dot": "Canvas/Row/Dot"}],
               "children": [
                 {"name": "Digit", "layer": 5, "transform": {"type": "RectTransform", "m_AnchorMin": [0, 1],
                   "m_AnchorMax": [0, 1], "m_Pivot": [0, 1], "m_SizeDelta": [40, 60]}, "scale": [1, 1.5, 1],
                  "components": [{"type": "Image", "m_Sprite": "Digit8", "m_Color": "#FFCC00FF"},
                                 {"type": "LayoutElement", "m_PreferredWidth": 44},
                                 {"type": "DigitImage", "m_Sprites": )") +
                         DIGIT_SPRITES + R"(}],
                  "children": [{"name": "Shine", "transform": {"type": "RectTransform"},
                                "components": [{"type": "Image", "m_Sprite": "Shine"}]}]},
                 {"name": "Dot", "active": false, "transform": {"type": "RectTransform"},
                  "components": [{"type": "Image", "m_Sprite": "Dot"}]}]}]})"));
    }
    NumberImageUI& Number() { return *Find("Canvas/Row")->GetComponent<NumberImageUI>(); }
    Transform& Row() { return *Find("Canvas/Row")->GetTransform(); }
    std::string Shown() { return NumberDisplayTest::Shown(Row(), ImageSprite); }
    // Counts the hidden spare digits too, so it tells how many digits exist, not how many are
    // shown.
    int DigitCount() { return static_cast<int>(Number().DigitImages().size()); }
};

} // namespace

// Zero still takes one digit, and that digit is the authored object itself, so no clone is made
// for it.
TEST_F(NumberImageUITest, ZeroShowsTheAuthoredDigitAlone) {
    Number().SetNumber(0);
    EXPECT_EQ(Shown(), "0");
    ASSERT_EQ(DigitCount(), 1);
    EXPECT_EQ(Number().DigitImages()[0].Get(), Find("Canvas/Row/Digit")->GetComponent<DigitImage>());
}

// The calls build on each other: 56 adds one clone to the authored digit, 1234 adds two and 12345
// one more. The shorter numbers after that must neither add nor destroy any.
TEST_F(NumberImageUITest, DigitsAreClonedWhenNeededAndOnlyDeactivatedAfterwards) {
    Number().SetNumber(56);
    EXPECT_EQ(Shown(), "56");
    Number().SetNumber(1234);
    EXPECT_EQ(Shown(), "1234");
    ASSERT_EQ(DigitCount(), 4) << "two more clones, not three";

    // The clones copy the authored digit's whole object: placement, picture settings, its other
    // components with their values as they are now, and its children.
    Find("Canvas/Row/Digit")->GetComponent<UI::LayoutElement>()->SetPreferredWidth(48);
    Number().SetNumber(12345);
    EXPECT_EQ(Shown(), "12345");
    ASSERT_EQ(DigitCount(), 5);
    const auto& base = *static_cast<const UI::RectTransform*>(Find("Canvas/Row/Digit")->GetTransform());
    // Starts at 1 because entry 0 is the authored digit, the source of the copies.
    for (int i = 1; i < 5; ++i) {
        const DigitImage* digit = Number().DigitImages()[static_cast<size_t>(i)].Get();
        ASSERT_NE(digit, nullptr);
        const SceneObject& obj = *digit->GetSceneObject();
        ASSERT_NE(obj.GetComponent<UI::LayoutElement>(), nullptr);
        // Digits 1 to 3 were cloned while the authored width was 44, digit 4 after it became 48. A
        // clone takes the values of its moment and does not follow later changes.
        EXPECT_EQ(obj.GetComponent<UI::LayoutElement>()->PreferredWidth(), i < 4 ? 44.0f : 48.0f);
        const Transform* shine = obj.GetTransform()->Find("Shine");
        ASSERT_NE(shine, nullptr);
        EXPECT_EQ(ImageSprite(*shine->GetSceneObject()), "Shine");
        EXPECT_EQ(obj.Name(), "Digit(Clone)");
        EXPECT_EQ(obj.Layer(), 5);
        EXPECT_EQ(obj.GetTransform()->Parent(), &Row());
        const auto* rect = dynamic_cast<const UI::RectTransform*>(obj.GetTransform());
        ASSERT_NE(rect, nullptr) << "an interface digit keeps a rect transform";
        EXPECT_EQ(rect->SizeDelta(), base.SizeDelta());
        EXPECT_EQ(rect->AnchorMin(), base.AnchorMin());
        EXPECT_EQ(rect->Pivot(), base.Pivot());
        EXPECT_EQ(rect->LocalScale(), base.LocalScale());
        EXPECT_EQ(obj.GetComponent<UI::Image>()->GetColor(), ImageColor(*Find("Canvas/Row/Digit")));
    }

    Number().SetNumber(7);
    // Lets a frame pass first, so that a clone whose removal was put off to the end of the frame
    // would be missed below.
    Frame();
    EXPECT_EQ(Shown(), "7");
    ASSERT_EQ(DigitCount(), 5);
    for (int i = 1; i < 5; ++i) {
        const DigitImage* digit = Number().DigitImages()[static_cast<size_t>(i)].Get();
        ASSERT_NE(digit, nullptr) << "clones are kept";
        EXPECT_FALSE(digit->GetSceneObject()->ActiveSelf());
    }
    Number().SetNumber(905);
    EXPECT_EQ(Shown(), "905");
    EXPECT_EQ(DigitCount(), 5) << "the kept clones are reused";
}

// Both forms are tried: the row goes inactive, while its digits keep the 42 set before.
TEST_F(NumberImageUITest, ANegativeNumberHidesTheDisplayAndChangesNothingElse) {
    Number().SetNumber(42);
    Number().SetNumber(-1);
    EXPECT_FALSE(Find("Canvas/Row")->ActiveSelf());
    EXPECT_EQ(Shown(), "42");
    EXPECT_EQ(DigitCount(), 2);
    Number().SetNumber(-3.5f, 1);
    EXPECT_EQ(Shown(), "42");
}

// The sign is not counted, so -1234 has 4 digits, and zero has 1. The largest int is included as
// the upper end of the range.
TEST_F(NumberImageUITest, DigitCountsTheDecimalDigits) {
    const std::pair<int, int> cases[] = {{0, 1},   {9, 1},           {10, 2},          {99, 2},
                                         {100, 3}, {1000000000, 10}, {2147483647, 10}, {-1234, 4}};
    for (const auto& [num, digits] : cases)
        EXPECT_EQ(NumberImageUI::Digit(num), digits) << num;
}

TEST_F(NumberImageUITest, TheFloatFormCutsTheFractionAndPutsThePointAfterTheIntegerDigits) {
    // The fixture authors the point inactive and Shown skips inactive children, so without this
    // the expected texts would lack their point.
    Find("Canvas/Row/Dot")->SetActive(true);
    struct Case {
        float number;
        int floatDigit;
        const char* shown;
    };
    // One display in turn: the point moves both ways and spare digits come and go.
    const Case cases[] = {
        {3.14159f, 2, "3.14"}, {2.3f, 2, "2.30"},    // 2.3f is a hair below 2.3: still "30"
        {1.05f, 2, "1.05"},    {0.05f, 3, "0.050"},  // leading zeros of the fraction
        {9.999f, 2, "9.99"},   {123.5f, 1, "123.5"}, // cut, not rounded up to 10.00
        {7.0f, 0, "7."},       {1024.25f, 3, "1024.250"},
        {-0.0f, 1, "0.0"},     {0.5f, -2, "0."}, // a negative count of places is none
    };
    // For 0.05 with three places the integer part takes one digit and the fraction is padded to
    // 050, giving "0.050". Minus zero counts as zero, not as a negative number, so it is shown and
    // does not hide the row.
    for (const Case& c : cases) {
        Number().SetNumber(c.number, c.floatDigit);
        EXPECT_EQ(Shown(), c.shown) << c.number << " with " << c.floatDigit;
    }
    // The widest case, 1024.250, needs four integer digits and three decimals. The shorter cases
    // after it leave the spares in place.
    EXPECT_EQ(DigitCount(), 7);

    // The integer form leaves the point where it is.
    const int dotIndex = Find("Canvas/Row/Dot")->GetTransform()->GetSiblingIndex();
    // The last case put the point after a single integer digit; it must stay there although 56 has
    // two.
    Number().SetNumber(56);
    EXPECT_EQ(Find("Canvas/Row/Dot")->GetTransform()->GetSiblingIndex(), dotIndex);
}

TEST_F(NumberImageUITest, ANumberThatCannotBePrintedIsReportedAndLeavesTheDisplay) {
    Number().SetNumber(12);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // A new capture for each value, so the count of one error belongs to that value alone.
        LogCapture log;
        Number().SetNumber(bad, 2);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(Shown(), "12");
        // Sets this path apart from the negative one: the row stays visible with its old number.
        EXPECT_TRUE(Find("Canvas/Row")->ActiveSelf());
    }
}

TEST_F(NumberDisplayTest, ADisplayWithoutItsFirstDigitIsReportedAndShowsNothing) {
    // The capture must exist before the load, since the missing reference is reported during
    // loading and not by SetNumber.
    LogCapture log;
    Load(R"({"name": "Row", "components": [{"type": "NumberImageUI"}]})");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_DigitImageBase"));
    auto& number = *Find("Row")->GetComponent<NumberImageUI>();
    // With no digit to copy, both forms must return without creating a child.
    number.SetNumber(123);
    number.SetNumber(1.5f, 1);
    EXPECT_TRUE(number.DigitImages().empty());
    EXPECT_EQ(Find("Row")->GetTransform()->ChildCount(), 0);
}

TEST_F(NumberDisplayTest, ADigitOutsideItsSpritesIsReportedAndKeepsItsPicture) {
    ASSERT_TRUE(Load(std::string(R"({"name": "D", "components": [{"type": "Image", "m_Sprite": "Digit4"},
        {"type": "DigitImage", "m_Sprites": )") +
                     DIGIT_SPRITES + "}]}"));
    // The document gives the digit no image reference; it has to find the Image beside it.
    auto& digit = *Find("D")->GetComponent<DigitImage>();
    digit.SetNumber(9);
    EXPECT_EQ(ImageSprite(*Find("D")), "Digit9") << "the image on the digit's own object draws it";
    // Ten sprites allow 0 to 9, so these are the nearest values beyond either end. The 9 set
    // before must survive both.
    for (int bad : {10, -1}) {
        LogCapture log;
        digit.SetNumber(bad);
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::to_string(bad))) << bad;
        EXPECT_EQ(ImageSprite(*Find("D")), "Digit9");
    }
}

TEST_F(NumberDisplayTest, TheSpriteRendererDisplayClonesWorldDigitsTheSameWay) {
    ASSERT_TRUE(Load(std::string(R"({"name": "Row", "position": [10, 0, 0], "components": [
        {"type": "NumberSpriteRendererUI", "m_DigitImageBase": "Row/Digit", "m_Dot": "Row/Dot"}],
        "children": [
          {"name": "Digit", "position": [0.5, 2, -1], "components": [
            {"type": "SpriteRenderer", "m_Sprite": "Digit0", "m_Size": [0.4, 0.6], "m_Billboard": true,
             "m_Color": "#00FF00FF"},
            {"type": "DigitSpriteRenderer", "m_Sprites": )") +
                     DIGIT_SPRITES + R"(}]},
          {"name": "Dot", "components": [{"type": "SpriteRenderer", "m_Sprite": "Dot"}]}]})"));
    auto& number = *Find("Row")->GetComponent<NumberSpriteRendererUI>();
    const Transform& row = *Find("Row")->GetTransform();
    number.SetNumber(305);
    ASSERT_EQ(number.DigitImages().size(), 3u);
    std::string digits;
    // Reads the digits in the display's own order, which leaves out the point that the row text
    // below includes.
    for (const auto& ref : number.DigitImages())
        digits += RendererSprite(*ref->GetSceneObject());
    EXPECT_EQ(digits, "Digit3Digit0Digit5");
    // The point was authored right after the first digit and the clones come after it, so 305
    // reads as "3.05".
    EXPECT_EQ(Shown(row, RendererSprite), "3.05")
        << "the integer form leaves the point where it was authored";
    for (const auto& ref : number.DigitImages()) {
        const SceneObject& obj = *ref->GetSceneObject();
        const SpriteRenderer& renderer = *obj.GetComponent<SpriteRenderer>();
        // The row stands at x = 10, so a clone that took the digit's world position as its local
        // one would have x = 10.5 here.
        EXPECT_EQ(obj.GetTransform()->LocalPosition(), Vector3(0.5f, 2.0f, -1.0f)) << "local placement kept";
        EXPECT_EQ(renderer.Size(), Vector2(0.4f, 0.6f));
        EXPECT_TRUE(renderer.Billboard());
        EXPECT_EQ(renderer.GetColor(), Color(0.0f, 1.0f, 0.0f, 1.0f));
    }
    number.SetNumber(4.75f, 1);
    // One integer digit and one decimal are used, the 5 is cut and not rounded, and the third
    // digit is hidden.
    EXPECT_EQ(Shown(row, RendererSprite), "4.7");
    number.SetNumber(8);
    EXPECT_EQ(Shown(row, RendererSprite), "8.") << "the integer form hides spare digits, not the point";
}
