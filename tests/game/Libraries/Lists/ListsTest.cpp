/*
 * Loads lists of sprite names and of texts from temporary JSON assets, and checks their lookups
 * and how the type named in a file limits the class it can be loaded as.
 */
#include "Libraries/Lists/SpriteList.h"
#include "Libraries/Lists/TextList.h"
#include "SpriteList.h"
#include "engine/core/Log.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(ListsTest, TheLibraryListsGiveTheirEntriesAndReportIndicesOutsideThem) {
    TestSupport::TempAssets assets;
    assets.Write("Lists/Icons.json",
                 R"({"type": "Libraries.Lists.SpriteList", "m_Sprites": ["Star", "Heart"]})");
    assets.Write("Lists/Names.json", R"({"type": "TextList", "m_Texts": ["あいう", "Bob", ""]})");
    const auto icons = Assets::Load<Libraries::Lists::SpriteList>("Lists/Icons");
    const auto names = Assets::Load<Libraries::Lists::TextList>("Lists/Names");
    ASSERT_NE(icons, nullptr);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(icons->Length(), 2);
    EXPECT_EQ((*icons)[1], "Heart");
    EXPECT_EQ(names->Length(), 3);
    EXPECT_EQ((*names)[0], "あいう");
    EXPECT_EQ((*names)[2], "");

    // Index 3 is just past the three names and also outside the two icons, so each pass logs one
    // error per list, two in all.
    for (int index : {-1, 3}) {
        LogCapture log;
        EXPECT_EQ((*names)[index], "");
        EXPECT_EQ((*icons)[index], "");
        EXPECT_EQ(log.Count(LogLevel::Error), 2) << index;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Lists/Names")) << index;
    }
}

TEST(ListsTest, TheTwoSpriteListsAreDistinctAssetTypes) {
    TestSupport::TempAssets assets;
    assets.Write("Lists/Slots.json", R"({"type": "SpriteList", "m_Sprites": ["Digit0"]})");
    LogCapture log;
    EXPECT_NE(Assets::Load<SpriteList>("Lists/Slots"), nullptr);
    // The short name in the file belongs to the global class, while the library's class goes by
    // its qualified name, so the same asset gives null here.
    EXPECT_EQ(Assets::Load<Libraries::Lists::SpriteList>("Lists/Slots"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Lists/Slots"));
}
