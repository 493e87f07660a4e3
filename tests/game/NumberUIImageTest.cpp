/*
 * Loads small scenes from JSON text and checks how a number display fills its digit slots, shifts
 * their holder by alignment and places an optional mark. The display tests call Load first, which
 * builds the scene around the fixture's sprite lists, then use setters and read sprite names and
 * positions back from the scene objects. Layout happens at creation as well as on SetNum, so some
 * checks come straight after Load. The last test covers sprite list lookups alone, without a
 * world.
 */
#include "NumberUIImage.h"
#include "NumberUISpriteRenderer.h"
#include "SpriteList.h"
#include "SpriteListDisplayImage.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Image.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

using namespace Engine;

namespace {

// Goes into the scene as m_width and into the expected positions, so both follow one value. It is
// a local distance: under the display's scale of 2 one slot spans 20 world units.
constexpr float WIDTH = 10.0f;

// Four digit slots in a holder under the display, and a mark; the display sits at (100, 50) with
// scale 2, so world places differ from local ones.
class NumberUIImageTest : public TestSupport::WorldTest {
protected:
    NumberUIImageTest() {
        // Each digit's sprite sits at the index equal to the digit, and the blank comes after them
        // at index 10.
        m_Assets.Write("Lists/Digits.json", R"({"type": "SpriteList", "m_Sprites": ["Digit0", "Digit1",
            "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9", "Blank"]})");
        m_Assets.Write("Lists/Marks.json", R"({"type": "SpriteList", "m_Sprites": ["Plus", "Minus"]})");
    }

    // fields: extra fields of the display; withMark: whether m_markUi is set.
    bool Load(const std::string& fields, bool withMark, const std::string& type = "NumberUIImage",
              const std::string& slot = "SpriteListDisplayImage", const std::string& drawer = "Image",
              const std::string& drawerField = "m_image") {
        std::string slots, refs;
        for (int i = 0; i < 4; ++i) {
            // Slots begin at [3, 4, 5], off their final places, so a layout that left them alone
            // would fail the position checks. Doubled braces are fmt's escape for literal JSON
            // braces.
            slots += fmt::format(R"({}{{"name": "S{}", "position": [3, 4, 5], "components": [{{"type": "{}"}},
                {{"type": "{}", "{}": "Number/Holder/S{}", "m_spriteList": "Lists/Digits"}}]}})",
                                 i ? "," : "", i, drawer, slot, drawerField, i);
            refs += fmt::format(R"({}"Number/Holder/S{}")", i ? "," : "", i);
        }
        // Ends in a comma because fields follows it directly in the document. For the same reason
        // fields must not be empty, or the component's JSON would end in a dangling comma. The
        // Mark object is in the scene either way.
        const std::string mark = withMark ? R"("m_markUi": "Number/Mark", "m_mark": "Number/Mark", )" : "";
        const std::string doc =
            fmt::format(R"({{"name": "T", "objects": [{{"name": "Number",
            "position": [100, 50, 0], "scale": [2, 2, 2],
            "components": [{{"type": "{}", "m_Transform": "Number/Holder", "m_width": {}, "m_spd": [{}], {}{}}}],
            "children": [
              {{"name": "Holder", "position": [0, 9, 9], "children": [{}]}},
              {{"name": "Mark", "position": [0, 7, 3], "components": [{{"type": "{}"}},
                {{"type": "{}", "{}": "Number/Mark", "m_spriteList": "Lists/Marks"}}]}}]}}]}})",
                        type, WIDTH, refs, mark, fields, slots, drawer, slot, drawerField);
        // The result is kept until the batch is closed, so a load that returns false still ends
        // the batch it began.
        World().BeginActivationBatch();
        const bool ok = SceneLoader::LoadSceneDocument(*World().ActiveScene(), Json::parse(doc), "slots");
        World().EndActivationBatch();
        return ok;
    }
    SceneObject* Find(const std::string& path) { return World().ActiveScene()->Find(path); }
    // Dereferences without a check, so it needs a successful Load with the default type first.
    NumberUIImage& Number() { return *Find("Number")->GetComponent<NumberUIImage>(); }
    // The slots left to right: a digit, or '_' for the blank.
    std::string Shown(const std::string& (*sprite)(const SceneObject&)) {
        std::string shown;
        for (int i = 0; i < 4; ++i) {
            // "Digit7" gives "7". Any name that is neither a digit nor the blank, such as the
            // empty name of an index outside the list, gives '?', so the slot still takes up its
            // place in the result.
            const std::string& name = sprite(*Find("Number/Holder/S" + std::to_string(i)));
            shown += name == "Blank" ? "_" : name.rfind("Digit", 0) == 0 ? name.substr(5) : "?";
        }
        return shown;
    }
    float HolderX() { return Find("Number/Holder")->GetTransform()->LocalPosition().x; }

    TestSupport::TempAssets m_Assets;
};

// Shares its signature with RendererSprite, so Shown can read either kind of drawer through a
// function pointer.
const std::string& ImageSprite(const SceneObject& obj) {
    return obj.GetComponent<UI::Image>()->Sprite();
}
const std::string& RendererSprite(const SceneObject& obj) {
    return obj.GetComponent<SpriteRenderer>()->Sprite();
}

} // namespace

TEST_F(NumberUIImageTest, TheNumberFillsTheSlotsFromTheRightAndIsClampedToThem) {
    ASSERT_TRUE(Load(R"("m_num": 42)", false));
    EXPECT_EQ(Shown(ImageSprite), "__42") << "the number is laid out at creation";
    struct Case {
        int num;
        const char* shown;
        int stored, digit;
    };
    // Four slots hold at most 9999, so 10000 is both stored and shown as 9999, and -3 becomes 0.
    // Zero still counts as one digit, so its last slot shows 0 and not a blank.
    const Case cases[] = {
        {56, "__56", 56, 2},      {0, "___0", 0, 1},       {1000, "1000", 1000, 4}, {105, "_105", 105, 3},
        {10000, "9999", 9999, 4}, {9999, "9999", 9999, 4}, {-3, "___0", 0, 1},
    };
    for (const Case& c : cases) {
        Number().SetNum(c.num);
        EXPECT_EQ(Shown(ImageSprite), c.shown) << c.num;
        EXPECT_EQ(Number().Num(), c.stored) << c.num;
        EXPECT_EQ(Number().Digit(), c.digit) << c.num;
    }
    // The rightmost slot is the origin and the others run left from it: S3 at 0, S2 at -10, S1 at
    // -20, S0 at -30.
    for (int i = 0; i < 4; ++i) {
        const Vector3 local = Find("Number/Holder/S" + std::to_string(i))->GetTransform()->LocalPosition();
        EXPECT_EQ(local, Vector3(-WIDTH * static_cast<float>(3 - i), 0, 0)) << "slot " << i;
    }
    EXPECT_FLOAT_EQ(Number().Width(), WIDTH);
}

TEST_F(NumberUIImageTest, WithoutAMarkTheHolderAlignsTheShownDigits) {
    struct Case {
        const char* fields;
        float holderX;
    };
    // The holder moves by (factor * digits - factor) * width, with the factor looked up by
    // m_align: 0, 0.5 and 1 unless m_AlignmentNum replaces them. For 123 that gives 0, 10 and 20.
    // A single digit stays at 0 whatever the factor, and 7777 with 0.25 gives 7.5.
    const Case cases[] = {
        {R"("m_num": 123, "m_align": 0)", 0.0f},
        {R"("m_num": 123, "m_align": 1)", (0.5f * 3 - 0.5f) * WIDTH}, // one slot width
        {R"("m_num": 123, "m_align": 2)", (1.0f * 3 - 1.0f) * WIDTH},
        {R"("m_num": 7, "m_align": 2)", 0.0f},
        {R"("m_num": 7, "m_align": 1, "m_AlignmentNum": [0, 0.25, 1])", 0.0f},
        {R"("m_num": 7777, "m_align": 1, "m_AlignmentNum": [0, 0.25, 1])", (0.25f * 4 - 0.25f) * WIDTH},
    };
    for (const Case& c : cases) {
        // Objects are found by path and each Load creates another "Number", so each case gets a
        // world of its own. The old world is destroyed before the clock is reset and the next one
        // is built.
        m_World.reset();
        Time::Reset();
        m_World = std::make_unique<Engine::World>();
        m_World->CreateScene("Test");
        ASSERT_TRUE(Load(c.fields, false));
        EXPECT_FLOAT_EQ(HolderX(), c.holderX) << c.fields;
        EXPECT_EQ(Find("Number/Holder")->GetTransform()->LocalPosition().y, 0.0f);
    }
}

TEST_F(NumberUIImageTest, TheMarkSitsOneSlotLeftOfTheFirstShownDigit) {
    ASSERT_TRUE(Load(R"("m_num": 56, "m_align": 1)", true));
    // With a mark the holder is not pulled back: (0.5 * 2 - 0) * 10.
    EXPECT_FLOAT_EQ(HolderX(), 10.0f);
    // First digit: slot S2 at local -10 in the holder, world 100 + 2 * (10 - 10); the mark one
    // scaled width further left, its height and depth as they were.
    const Vector3 mark = Find("Number/Mark")->GetTransform()->Position();
    EXPECT_FLOAT_EQ(Find("Number/Holder/S2")->GetTransform()->Position().x, 100.0f);
    EXPECT_FLOAT_EQ(mark.x, 80.0f);
    // The mark's local height 7 and depth 3 pass through the display's transform: 50 + 2 * 7 = 64
    // and 0 + 2 * 3 = 6.
    EXPECT_FLOAT_EQ(mark.y, 64.0f);
    EXPECT_FLOAT_EQ(mark.z, 6.0f);

    Number().SetNum(7);
    // Holder (0.5 * 1) * 10 = 5; S3 at local 0: world 110; mark 90.
    EXPECT_FLOAT_EQ(Find("Number/Mark")->GetTransform()->Position().x, 90.0f);

    Number().SetMark(1);
    EXPECT_EQ(ImageSprite(*Find("Number/Mark")), "Minus");
    EXPECT_EQ(Find("Number/Mark")->GetComponent<SpriteListDisplayImage>()->Index(), 1);
    // The index is stored as given, unlike the number, which is clamped; only the sprite shows
    // that 5 lies outside the two-entry list.
    Number().SetMark(5);
    EXPECT_EQ(ImageSprite(*Find("Number/Mark")), "") << "outside the list: no sprite";
    EXPECT_EQ(Find("Number/Mark")->GetComponent<SpriteListDisplayImage>()->Index(), 5);
}

TEST_F(NumberUIImageTest, AnAlignmentOutsideTheTableIsReportedOnceAndAlignsLeft) {
    // Capturing starts before Load because the first layout, and with it the error, comes at
    // creation. SetNum then meets the same bad alignment again, and the count must stay at 1.
    LogCapture log;
    ASSERT_TRUE(Load(R"("m_num": 123, "m_align": 5)", false));
    EXPECT_FLOAT_EQ(HolderX(), 0.0f);
    Number().SetNum(45);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[5]"));
}

TEST_F(NumberUIImageTest, TheSpriteRendererTwinLaysOutTheSameWay) {
    ASSERT_TRUE(Load(R"("m_num": 307, "m_align": 2)", false, "NumberUISpriteRenderer",
                     "SpriteListDisplaySpriteRenderer", "SpriteRenderer", "m_spriteRenderer"));
    auto& number = *Find("Number")->GetComponent<NumberUISpriteRenderer>();
    EXPECT_EQ(Shown(RendererSprite), "_307");
    EXPECT_EQ(number.Digit(), 3);
    EXPECT_FLOAT_EQ(HolderX(), 2.0f * WIDTH);
    number.SetNum(123456);
    EXPECT_EQ(Shown(RendererSprite), "9999");
}

TEST_F(NumberUIImageTest, ASpriteListDisplayShowsItsIndexAtCreationAndWhenSet) {
    // Loaded without m_markUi, so the mark's list component is tested on its own and not through
    // the number display.
    ASSERT_TRUE(Load(R"("m_num": 0)", false));
    auto& mark = *Find("Number/Mark")->GetComponent<SpriteListDisplayImage>();
    EXPECT_EQ(ImageSprite(*Find("Number/Mark")), "Plus") << "index 0 at creation";
    mark.SetIndex(1);
    EXPECT_EQ(ImageSprite(*Find("Number/Mark")), "Minus");
    mark.SetIndex(-1);
    EXPECT_EQ(ImageSprite(*Find("Number/Mark")), "");
    EXPECT_EQ(mark.Index(), -1);
}

TEST(SpriteListTest, GivesTheSpriteInsideTheListAndNoneOutside) {
    TestSupport::TempAssets assets;
    assets.Write("Lists/Three.json", R"({"type": "SpriteList", "m_Sprites": ["A", "B", "C"]})");
    // A list without m_Sprites still loads, with length 0, so even index 0 is outside it.
    assets.Write("Lists/Empty.json", R"({"type": "SpriteList"})");
    const auto list = Assets::Load<SpriteList>("Lists/Three");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Length(), 3);
    // Both edges are probed from each side: 0 and 2 are the first and last valid index, -1 and 3
    // the nearest invalid ones.
    const std::pair<int, const char*> cases[] = {{-1, ""}, {0, "A"}, {2, "C"}, {3, ""}};
    for (const auto& [index, sprite] : cases)
        EXPECT_EQ(list->GetSprite(index), sprite) << index;
    const auto empty = Assets::Load<SpriteList>("Lists/Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Length(), 0);
    EXPECT_EQ(empty->GetSprite(0), "");
}
