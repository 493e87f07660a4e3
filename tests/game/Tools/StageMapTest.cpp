// The map's labels keep clear of each other, inside the picture, and stay where they are wanted
// when there is room.
#include "Tools/StageMap.h"

#include <gtest/gtest.h>

namespace {

using Engine::Rect;
using Tools::StageMap;

bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

} // namespace

TEST(StageMapLabels, CrowdedLabelsMoveApartAndStayInsideThePicture) {
    struct Case {
        const char* name;
        std::vector<Rect> wanted;
    };
    const Case cases[] = {
        {"five on one spot",
         {{100, 100, 160, 24},
          {100, 100, 160, 24},
          {100, 100, 160, 24},
          {100, 100, 160, 24},
          {100, 100, 160, 24}}},
        {"overlapping neighbours", {{100, 100, 200, 24}, {180, 110, 200, 24}, {150, 90, 120, 30}}},
        {"in a corner and over the edge", {{-40, -10, 180, 24}, {-20, 0, 180, 24}, {580, 390, 100, 24}}},
    };
    for (const Case& c : cases) {
        const std::vector<Rect> placed = StageMap::PlaceLabels(c.wanted, 640, 400);
        ASSERT_EQ(placed.size(), c.wanted.size()) << c.name;
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].width, c.wanted[i].width) << c.name;
            EXPECT_GE(placed[i].xMin(), 0.0f) << c.name << " " << i;
            EXPECT_GE(placed[i].yMin(), 0.0f) << c.name << " " << i;
            EXPECT_LE(placed[i].xMax(), 640.0f) << c.name << " " << i;
            EXPECT_LE(placed[i].yMax(), 400.0f) << c.name << " " << i;
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(placed[i], placed[j])) << c.name << ": " << i << " covers " << j;
        }
        // The first has the whole picture to itself: it only moves to come inside.
        EXPECT_LE(std::abs(placed[0].x - c.wanted[0].x), 40.0f) << c.name;
    }
}

TEST(StageMapLabels, ALabelWithRoomStaysWhereItIsWantedAndAMovedOneStaysNear) {
    const std::vector<Rect> placed =
        StageMap::PlaceLabels({{10, 10, 100, 20}, {300, 200, 100, 20}, {300, 200, 100, 20}}, 640, 400);
    EXPECT_EQ(placed[0], (Rect{10, 10, 100, 20}));
    EXPECT_EQ(placed[1], (Rect{300, 200, 100, 20}));
    // Moved off its twin by a step or two, not across the picture.
    EXPECT_FALSE(Overlap(placed[2], placed[1]));
    EXPECT_LT(std::abs(placed[2].center().y - placed[1].center().y) +
                  std::abs(placed[2].center().x - placed[1].center().x),
              60.0f);
}
