/*
 * Checks two static functions on plain values, without building a world or a scene. One table
 * feeds lists of places and a player to GuideChooser::Choose, which answers with an index into the
 * list or with nothing; the loop turns that index back into a place and compares its id or kind
 * with the row. A second table feeds directions to GuideView::EdgePoint and compares the screen
 * point it returns. Small builders make the places and players, so a row shows just the numbers
 * that decide it.
 */
#include "Games/Scenes/MainGame/Guides/GuideChooser.h"
#include "Games/Scenes/MainGame/Guides/GuideView.h"

#include <gtest/gtest.h>

using Games::Scenes::MainGame::Guides::GuideChooser;
using Kind = GuideChooser::Kind;

namespace {

// The last two values are the blocks lying at the place and the blocks still to be paid there.
// Each builder fills the one its kind needs and leaves the other at 0.
GuideChooser::Place Production(int id, float x, float z, int lying) {
    return {id, Kind::Production, Engine::Vector3(x, 0.0f, z), lying, 0};
}

GuideChooser::Place Payment(int id, float x, float z, int remaining) {
    return {id, Kind::Payment, Engine::Vector3(x, 0.0f, z), 0, remaining};
}

// Its id is 0, the same number a row uses for "none", so the loop recognises this place by its
// kind and not by its id.
GuideChooser::Place ResetSpot(float x, float z) {
    return {0, Kind::Reset, Engine::Vector3(x, 0.0f, z), 0, 0};
}

GuideChooser::Player At(float x, float z, bool canCollect, int carried) {
    GuideChooser::Player p;
    p.position = Engine::Vector3(x, 5.0f, z); // height plays no part
    p.canCollect = canCollect;
    p.carried = carried;
    // Units and whole blocks agree only at price 1; a test of another price has to overwrite
    // carriedBlocks after the call.
    p.carriedBlocks = carried; // price 1
    return p;
}

struct Case {
    const char* name;
    std::vector<GuideChooser::Place> places;
    GuideChooser::Player player;
    int expectedId; // 0: none, -1: the reset spot
};

} // namespace

TEST(GuideChooserTest, ChoosesTheNextUsefulPlace) {
    // The payment rows turn on the share of a field that the carried blocks cover. With 10
    // carried, 8 remaining is covered in full and beats 10 of 100, however far away it is; 10 of
    // 40 is a quarter and beats a tenth. When both can be finished, distance decides: 6 beats 12.
    const std::vector<Case> cases = {
        {"empty stage", {}, At(0, 0, true, 0), 0},
        {"room: the nearest production field with blocks",
         {Production(1, 10, 0, 5), Production(2, 3, 0, 5), Payment(3, 1, 0, 10)},
         At(0, 0, true, 4),
         2},
        {"room: an empty production field is passed over",
         {Production(1, 1, 0, 0), Production(2, 9, 0, 1), Payment(3, 20, 0, 5)},
         At(0, 0, true, 0),
         2},
        {"nothing open (a cleared stage): nothing, blocks lying about or not",
         {Production(1, 1, 0, 9), Payment(3, 4, 0, 0)},
         At(0, 0, true, 5),
         0},
        {"nothing open and the reset spot offered: the spot, whatever is carried or lying",
         {Production(1, 1, 0, 9), Payment(3, 4, 0, 0), ResetSpot(-9, -4)},
         At(0, 0, true, 5),
         -1},
        {"the reset spot while something is open: the work comes first",
         {Production(1, 1, 0, 9), Payment(3, 4, 0, 5), ResetSpot(0.5f, 0)},
         At(0, 0, true, 0),
         1},
        {"room, nothing to collect, blocks carried: pay",
         {Production(1, 1, 0, 0), Payment(3, 9, 0, 10)},
         At(0, 0, true, 2),
         3},
        {"room, nothing to collect, nothing carried: nothing",
         {Production(1, 1, 0, 0), Payment(3, 9, 0, 10)},
         At(0, 0, true, 0),
         0},
        {"full basket: pay even with blocks lying about",
         {Production(1, 1, 0, 9), Payment(3, 9, 0, 10)},
         At(0, 0, false, 30),
         3},
        {"full basket, no open field: nothing", {Production(1, 1, 0, 9)}, At(0, 0, false, 30), 0},
        {"best afforded: the carried blocks finish the far field, not the near one",
         {Payment(3, 2, 0, 100), Payment(4, 20, 0, 8)},
         At(0, 0, false, 10),
         4},
        {"best afforded: the larger share wins when neither can be finished",
         {Payment(3, 2, 0, 100), Payment(4, 20, 0, 40)},
         At(0, 0, false, 10),
         4},
        {"tie (both finished): the nearer one",
         {Payment(3, 12, 0, 5), Payment(4, 0, 6, 8)},
         At(0, 0, false, 10),
         4},
        {"tie measured on the ground", {Payment(3, 0, 7, 5), Payment(4, 6, 0, 5)}, At(0, 0, false, 10), 4},
        {"a paid-up field is not open", {Payment(3, 1, 0, 0), Payment(4, 9, 0, 3)}, At(0, 0, false, 10), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::size_t> chosen = GuideChooser::Choose(c.places, c.player);
        if (c.expectedId == 0) {
            EXPECT_FALSE(chosen.has_value());
        } else {
            // An assertion and not an expectation, because the lines below dereference the
            // optional. A failure here ends the whole test, so the later rows do not run.
            ASSERT_TRUE(chosen.has_value());
            if (c.expectedId < 0)
                EXPECT_EQ(c.places[*chosen].kind, Kind::Reset);
            else
                EXPECT_EQ(c.places[*chosen].objectId, c.expectedId);
        }
    }
}

TEST(GuideChooserTest, AmountBelowOneBlockCountsAsNothingCarried) {
    // Price 3: 2 units in the basket are no whole block, so nothing can be paid.
    GuideChooser::Player player = At(0, 0, true, 2);
    // Overwrites the 2 that the builder stored. With a whole block carried, this open field would
    // be the answer, as in the row that pays with nothing to collect.
    player.carriedBlocks = 0;
    EXPECT_FALSE(GuideChooser::Choose({Payment(3, 1, 0, 9)}, player).has_value());
}

TEST(GuideViewTest, TheEdgeArrowStandsOnTheBorderBelowTheCounterInTheTargetsDirection) {
    using Games::Scenes::MainGame::Guides::GuideView;
    // The centre is (360, 640). The border lies 72 inside the left, right and bottom edges but 220
    // below the top, which leaves room for the counter.
    const Engine::Vector2 screen(720, 1280), low(72, 72), high(648, 1060);
    struct Case {
        const char* name;
        Engine::Vector2 direction;
        Engine::Vector2 point;
    };
    // The point lies where a ray from the centre first meets the border. For (288, 840) the top is
    // 420 away, reached at 0.5 of the direction, while the side needs 1.0, so x is 360 + 144 =
    // 504. For (576, -100) the side is reached at 288 / 576 = 0.5, so y is 640 - 50 = 590.
    const std::vector<Case> cases = {
        {"straight up: under the counter, not behind it", {0, 5}, {360, 1060}},
        {"straight down", {0, -1}, {360, 72}},
        {"left", {-3, 0}, {72, 640}},
        {"up and right: the top border is met first", {288, 840}, {360 + 288 * 0.5f, 1060}},
        {"down and right: the side is met first", {576, -100}, {648, 640 - 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Engine::Vector2 p = GuideView::EdgePoint(screen, c.direction, low, high);
        EXPECT_NEAR(p.x, c.point.x, 1e-3f);
        EXPECT_NEAR(p.y, c.point.y, 1e-3f);
    }
}
