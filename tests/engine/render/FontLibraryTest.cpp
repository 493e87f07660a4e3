/*
 * Checks how a font name resolves to a shared Font object. The empty name gives the default font,
 * a registered font takes precedence for its name, other names are looked up under Fonts in the
 * assets, and a failed lookup ends at the default. The library is static state, so the fixture
 * resets it before and after each test.
 */
#include "engine/render/FontLibrary.h"
#include "engine/core/Log.h"
#include "support/TempAssets.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

class FontLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests need a real font file, so a machine without one skips them instead of failing.
        if (FontLibrary::FindDefaultPath().empty())
            GTEST_SKIP() << "no font installed";
        FontLibrary::Reset();
    }
    void TearDown() override { FontLibrary::Reset(); }
};

} // namespace

TEST_F(FontLibraryTest, OneFontPerName) {
    Font& first = FontLibrary::Get("");
    EXPECT_TRUE(first.IsLoaded());
    EXPECT_EQ(first.Path(), FontLibrary::FindDefaultPath());
    EXPECT_EQ(&FontLibrary::Get(""), &first);
    // A glyph added through one user is there for the next.
    ASSERT_NE(first.AddGlyph(U'A'), nullptr);
    EXPECT_NE(FontLibrary::Get("").FindGlyph(U'A'), nullptr);
}

TEST_F(FontLibraryTest, RegisteredFontsReplaceTheirName) {
    auto small = std::make_shared<Font>(64, 64);
    FontLibrary::Register("Small", small);
    EXPECT_EQ(&FontLibrary::Get("Small"), small.get());
    FontLibrary::Register("Small", nullptr);
    Engine::LogCapture log;
    // The local pointer still owns the old font, so its address cannot be reused and the
    // comparison is meaningful. Registering null has removed the entry.
    EXPECT_NE(&FontLibrary::Get("Small"), small.get());
}

TEST_F(FontLibraryTest, NamedFontsComeFromTheAssets) {
    const std::filesystem::path source = FontLibrary::FindDefaultPath();
    TestSupport::TempAssets assets;
    // The source extension is kept, since the lookup by the bare name Title has to find the file.
    const std::filesystem::path copy = assets.Path() / "Fonts" / ("Title" + source.extension().string());
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(source, copy);
    Font& title = FontLibrary::Get("Title");
    EXPECT_TRUE(title.IsLoaded());
    EXPECT_EQ(std::filesystem::path(title.Path()), copy);
    EXPECT_NE(&title, &FontLibrary::Get(""));
}

TEST_F(FontLibraryTest, UnknownNameFallsBackToTheDefaultWithOneError) {
    TestSupport::TempAssets assets;
    Engine::LogCapture log;
    Font& fallback = FontLibrary::Get("Missing");
    EXPECT_EQ(&fallback, &FontLibrary::Get(""));
    // The failed name is remembered: the second request returns the same fallback without logging
    // again.
    EXPECT_EQ(&FontLibrary::Get("Missing"), &fallback);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Fonts/Missing"));
    FontLibrary::Get("../escape");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Fonts/../escape"));
}
