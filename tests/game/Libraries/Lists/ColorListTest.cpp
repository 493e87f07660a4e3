/*
 * Loads a colour list from a temporary JSON asset and checks its channels and its answer to bad
 * indices.
 */
#include "Libraries/Lists/ColorList.h"
#include "engine/core/Log.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

using namespace Engine;
using Libraries::Lists::ColorList;

TEST(ColorListTest, ReadsItsColoursAndAnswersWhiteOutsideThem) {
    TestSupport::TempAssets assets;
    assets.Write("Lists/Colors.json", R"({"type": "ColorList", "m_Colors": ["#FF000080", "#00FF00FF"]})");
    std::shared_ptr<ColorList> list = Assets::Load<ColorList>("Lists/Colors");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Length(), 2);
    EXPECT_FLOAT_EQ((*list)[0].r, 1.0f);
    // Alpha is the last pair of hex digits: 80 is 128, which gives 128/255, about 0.502.
    EXPECT_NEAR((*list)[0].a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ((*list)[1].g, 1.0f);
    EXPECT_FLOAT_EQ((*list)[1].r, 0.0f);

    // With two entries, -1 and 2 are the nearest indices outside.
    for (int index : {-1, 2}) {
        LogCapture log;
        EXPECT_EQ((*list)[index], Color::White());
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::to_string(index))) << index;
    }
}
