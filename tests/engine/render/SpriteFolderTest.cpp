// Sprite folders from the assets: their pictures and the 9-slice insets in Borders.json.
#include "engine/render/SpriteFolder.h"
#include "engine/core/Log.h"
#include "engine/gfx/PixelImage.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace Engine;

// Loads a folder holding one good picture, one broken one and a border file with faulty entries.
// The good picture has to arrive with its insets, and the faults must show up in the log.
TEST(SpriteFolder, LoadsEveryPictureAndReadsBorders) {
    const std::string dir = ::testing::TempDir() + "blocktown_sprite_folder";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(PixelImage(16, 16, 0xFFFFFFFFu).WritePng(dir + "/Panel.png"));
    // "Ghost" has no picture to belong to and "Bad" isn't a list of numbers. Neither may keep
    // Panel from getting its border.
    std::ofstream(dir + "/Borders.json") << R"({"Panel": [4, 5, 6, 7], "Ghost": [1, 1, 1, 1], "Bad": "x"})";
    std::ofstream(dir + "/Broken.png") << "not a png";
    LogCapture capture;
    SpriteAtlas folder;
    EXPECT_EQ(LoadSpriteFolder(folder, dir), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Broken.png"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Ghost"));
    EXPECT_EQ(folder.Get(folder.Find("Panel")).border, Vector4(4, 5, 6, 7));
    EXPECT_EQ(LoadSpriteFolder(folder, dir + "/nope"), 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "nope"));
}
