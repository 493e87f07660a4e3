/*
 * Checks the placement arithmetic of field label plates, and the size of their text, without
 * running a scene. The static helpers take plain numbers: one turns an anchor point into a plate
 * centre or hides the plate, one pushes overlapping plates apart in place, and one scales a phone
 * layout to a window. The last test reads the label template and the default font to work out how
 * tall a capital is drawn. Y grows upwards throughout.
 */
#include "Games/Scenes/MainGame/UIs/FieldLabelUI.h"
#include "Games/Scenes/MainGame/UIs/ScreenPlacement.h"

#include "engine/gfx/Font.h"
#include "engine/gfx/GlyphAtlas.h"
#include "engine/render/FontLibrary.h"
#include "engine/scene/AssetPaths.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Games::Scenes::MainGame::UIs::FieldLabelUI;

TEST(FieldLabelUITest, PlatesStayWholeOnScreenAndBelowTheCounter) {
    const Engine::Vector2 screen(720.0f, 1280.0f), half(118.0f, 52.0f);
    // BAND is the strip kept free at the top of the screen for the counter, and M the gap kept to
    // the screen edges.
    constexpr float BAND = 150.0f, M = FieldLabelUI::EDGE_MARGIN;
    struct Case {
        const char* name;
        Engine::Vector2 anchor;
        bool keepInside;
        bool shown;
        Engine::Vector2 centre;
    };
    // With a half size of 118 x 52, a point at x = 700 would put the plate's right edge at 818 on
    // a 720 wide screen, so its centre moves to 720 - M - 118. Under the band the highest centre
    // is 1280 - 150 - 52 = 1078.
    const std::vector<Case> cases = {
        {"in the middle: where its point is", {360, 600}, false, true, {360, 600}},
        {"point near the right edge: pulled in whole", {700, 600}, false, true, {720 - M - 118, 600}},
        {"point near the bottom: lifted", {300, 10}, false, true, {300, M + 52}},
        {"under the counter's band: pushed down", {360, 1250}, false, true, {360, 1280 - BAND - 52}},
        {"point off screen in play: hidden", {900, 600}, false, false, {}},
        {"point off screen in a presentation: inside the screen",
         {900, 600},
         true,
         true,
         {720 - M - 118, 600}},
        {"far below in a presentation: inside the screen", {-50, -400}, true, true, {M + 118, M + 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Engine::Vector2> centre =
            FieldLabelUI::PlateCentre(c.anchor, half, screen, BAND, c.keepInside);
        ASSERT_EQ(centre.has_value(), c.shown);
        // A hidden plate has no centre, so the checks below would dereference an empty optional.
        if (!centre)
            continue;
        EXPECT_FLOAT_EQ(centre->x, c.centre.x);
        EXPECT_FLOAT_EQ(centre->y, c.centre.y);
        EXPECT_GE(centre->x - half.x, 0.0f);
        EXPECT_LE(centre->x + half.x, screen.x);
        EXPECT_GE(centre->y - half.y, 0.0f);
        EXPECT_LE(centre->y + half.y, screen.y);
    }
}

TEST(FieldLabelUITest, PlatesStayAboveTheBottomBandKeptForTheNotice) {
    const Engine::Vector2 screen(720.0f, 1280.0f), half(118.0f, 52.0f);
    constexpr float BAND = 150.0f, NOTICE = FieldLabelUI::NOTICE_BAND;
    // A point near the foot: lifted above the notice's band, in play and in a presentation.
    for (bool keepInside : {false, true}) {
        const std::optional<Engine::Vector2> centre =
            FieldLabelUI::PlateCentre({300, 10}, half, screen, BAND, keepInside, NOTICE);
        ASSERT_TRUE(centre.has_value());
        EXPECT_FLOAT_EQ(centre->x, 300.0f);
        // The plate's lower edge rests exactly on the notice's band, with no edge margin added.
        EXPECT_FLOAT_EQ(centre->y, NOTICE + half.y);
    }
    // Higher up nothing changes.
    const std::optional<Engine::Vector2> middle =
        FieldLabelUI::PlateCentre({360, 600}, half, screen, BAND, false, NOTICE);
    ASSERT_TRUE(middle.has_value());
    EXPECT_FLOAT_EQ(middle->y, 600.0f);
}

TEST(FieldLabelUITest, OverlappingPlatesArePushedApartUpwardsAndOthersStay) {
    using Box = FieldLabelUI::Box;
    const Engine::Vector2 half(100.0f, 40.0f);
    constexpr float GAP = FieldLabelUI::PLATE_GAP;
    // Two neighbours' plates on one row, a third stacked onto them, and one far away.
    std::vector<Box> boxes = {{{400, 500}, half}, {{330, 490}, half}, {{360, 530}, half}, {{100, 100}, half}};
    FieldLabelUI::Separate(boxes, 1000.0f, 720.0f);
    EXPECT_EQ(boxes[1].centre, Engine::Vector2(330, 490)) << "the lowest stays";
    EXPECT_EQ(boxes[3].centre, Engine::Vector2(100, 100)) << "a plate clear of the others stays";
    EXPECT_FLOAT_EQ(boxes[0].centre.y, 490 + 80 + GAP);
    EXPECT_FLOAT_EQ(boxes[2].centre.y, boxes[0].centre.y + 80 + GAP);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            // The distance between centres less both half sizes is negative on an axis where two
            // plates overlap. They are clear of each other as soon as one axis is not negative.
            const Engine::Vector2 gap =
                glm::abs(boxes[i].centre - boxes[j].centre) - boxes[i].half - boxes[j].half;
            EXPECT_TRUE(gap.x >= 0.0f || gap.y >= 0.0f) << i << " and " << j << " overlap";
        }

    // Under the counter's band a plate steps aside instead; so does one that overlaps a little
    // at the side and much in height.
    std::vector<Box> high = {{{360, 900}, half}, {{380, 930}, half}, {{150, 100}, half}, {{340, 110}, half}};
    FieldLabelUI::Separate(high, 1000.0f, 720.0f);
    EXPECT_EQ(high[0].centre, Engine::Vector2(360, 900));
    EXPECT_EQ(high[1].centre, Engine::Vector2(360 + 200 + GAP, 930));
    EXPECT_EQ(high[2].centre, Engine::Vector2(150, 100));
    EXPECT_EQ(high[3].centre, Engine::Vector2(150 + 200 + GAP, 110));
}

TEST(FieldLabelUITest, PlatesKeepAPhonesSizeInALandscapeWindow) {
    const Engine::Vector2 phone(720.0f, 1280.0f);
    EXPECT_FLOAT_EQ(Games::Scenes::MainGame::UIs::ScreenPlacement::PhoneScale({720, 1280}, phone), 1.0f);
    // The smaller ratio wins: 480 / 720 is about 0.667, but 800 / 1280 is 0.625.
    EXPECT_FLOAT_EQ(Games::Scenes::MainGame::UIs::ScreenPlacement::PhoneScale({480, 800}, phone), 0.625f);
    // The window's shorter side decides: the world's scale follows the height there too.
    EXPECT_FLOAT_EQ(Games::Scenes::MainGame::UIs::ScreenPlacement::PhoneScale({1920, 1080}, phone),
                    1080.0f / 1280.0f);
    // An empty reference size gives a neutral scale instead of a division by zero.
    EXPECT_FLOAT_EQ(Games::Scenes::MainGame::UIs::ScreenPlacement::PhoneScale({1920, 1080}, {0, 0}), 1.0f);
}

// Cap height of the plate's text at the reference resolution (720x1280, canvas scale 1): the top
// of a capital above the baseline, from the font the game draws with.
TEST(FieldLabelUITest, LabelCapitalsAreAtLeast28PixelsHigh) {
    Engine::Font font;
    if (!Engine::FontLibrary::LoadDefault(font))
        GTEST_SKIP() << "no default font on this machine";
    float fontSize = 0.0f;
    // The first root that holds the template decides. If none does, fontSize stays 0 and the
    // assertion after the loop fails.
    for (const auto& root : Engine::AssetPaths::Roots()) {
        std::ifstream in(root / "Templates/UI/FieldLabel.json");
        if (!in)
            continue;
        const nlohmann::json label = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(label.is_discarded());
        fontSize = label["children"][0]["components"][0]["m_FontSize"].get<float>();
        break;
    }
    ASSERT_GT(fontSize, 0.0f);
    const Engine::AtlasGlyph* capital = font.AddGlyph(U'E');
    ASSERT_NE(capital, nullptr);
    // The glyph's top includes the distance field's padding, which is taken off before scaling
    // from the atlas's base size to the label's font size.
    const float capHeight = (capital->top - static_cast<float>(Engine::Font::SDF_SPREAD)) * fontSize /
                            static_cast<float>(Engine::Font::BASE_SIZE);
    EXPECT_GE(capHeight, 28.0f);
}
