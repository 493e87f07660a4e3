/*
 * Tests the packing of glyph pictures from the bottom up: the shelf packer's placement, the atlas
 * that copies pixels and grows, and the font that fills an atlas with distance fields. The atlas
 * tests write recognisable patterns and read them back, which shows whether growing moved or
 * damaged anything. A full atlas refuses new glyphs until its owner calls Clear(), which forgets
 * all of them. The font tests need an installed font and are skipped without one.
 */
#include "engine/gfx/GlyphAtlas.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/ShelfPacker.h"
#include "engine/render/FontLibrary.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Engine;

namespace {

// Boxes that merely touch do not overlap: with a at x = 0, width 10, and b at x = 10, the test 10
// < 10 fails.
bool Overlap(const AtlasGlyph& a, const AtlasGlyph& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The values wrap at 256, so seed 250 gives 250, 1, 8 and so on. As 7 is odd, no value repeats
// within 256 pixels, and a shifted or wrongly strided copy shows up.
std::vector<uint8_t> Pattern(int w, int h, uint8_t seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(seed + i * 7);
    return pixels;
}

bool HoldsPattern(const GlyphAtlas& atlas, const AtlasGlyph& g, uint8_t seed) {
    std::vector<uint8_t> expected = Pattern(g.width, g.height, seed);
    // The atlas is indexed with its present width, which changes as it grows. At width 256, pixel
    // (2, 1) of a glyph at (10, 3) is (3 + 1) * 256 + 10 + 2 = 1036.
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (atlas.Pixels()[static_cast<size_t>(g.y + y) * atlas.Width() + g.x + x] !=
                expected[static_cast<size_t>(y) * g.width + x])
                return false;
    return true;
}

} // namespace

TEST(GlyphAtlas, GrowsKeepingGlyphsThenReportsFullAndRefillsAfterClear) {
    GlyphAtlas atlas(64, 256);
    std::vector<uint32_t> keys;
    const AtlasGlyph* failed = nullptr;
    uint32_t key = 0;
    uint64_t version = atlas.Version();
    for (; key < 1000; ++key) {
        // Widths run from 10 to 22 and heights from 12 to 20, so shelves receive mixed sizes. The
        // average is about 256 pixels a glyph, and 256 * 256 pixels hold roughly 256 of those, far
        // below the limit of 1000.
        int w = 10 + static_cast<int>(key % 13), h = 12 + static_cast<int>(key % 9);
        std::vector<uint8_t> pixels = Pattern(w, h, static_cast<uint8_t>(key));
        const AtlasGlyph* glyph = atlas.Add(key, w, h, pixels.data(), w, 1.0f, 2.0f);
        if (glyph == nullptr) {
            failed = glyph;
            break;
        }
        keys.push_back(key);
    }
    EXPECT_EQ(failed, nullptr);
    ASSERT_LT(key, 1000u) << "a 256 atlas cannot hold 1000 glyphs";
    EXPECT_TRUE(atlas.IsFull());
    EXPECT_EQ(atlas.Width(), 256);
    // The version must advance as the pixels change, so a holder of an older copy can tell that it
    // is out of date.
    EXPECT_GT(atlas.Version(), version);
    EXPECT_EQ(atlas.GlyphCount(), static_cast<int>(keys.size()));
    // Everything placed survived the growth steps, without overlapping.
    std::vector<const AtlasGlyph*> placed;
    // Glyphs are looked up again once all growth is over, and each is compared with every one
    // before it.
    for (uint32_t k : keys) {
        const AtlasGlyph* g = atlas.Find(k);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(HoldsPattern(atlas, *g, static_cast<uint8_t>(k))) << k;
        EXPECT_LE(g->x + g->width, atlas.Width());
        EXPECT_LE(g->y + g->height, atlas.Height());
        for (const AtlasGlyph* other : placed)
            ASSERT_FALSE(Overlap(*g, *other)) << k;
        placed.push_back(g);
    }
    // Adding an existing key returns it rather than failing.
    EXPECT_EQ(atlas.Add(keys[0], 4, 4, Pattern(4, 4, 0).data(), 4, 0, 0), atlas.Find(keys[0]));

    // Clearing removes the keys as well as the full state, so old glyphs have to be added again.
    atlas.Clear();
    EXPECT_FALSE(atlas.IsFull());
    EXPECT_EQ(atlas.GlyphCount(), 0);
    EXPECT_EQ(atlas.Find(keys[0]), nullptr);
    std::vector<uint8_t> pixels = Pattern(20, 20, 9);
    const AtlasGlyph* again = atlas.Add(5000, 20, 20, pixels.data(), 20, 0, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(HoldsPattern(atlas, *again, 9));
    // A picture larger than the largest atlas never fits.
    std::vector<uint8_t> huge(300 * 300, 1);
    EXPECT_EQ(atlas.Add(5001, 300, 300, huge.data(), 300, 0, 0), nullptr);
    // One refused picture marks the atlas full, even though it holds just a single small glyph at
    // this point.
    EXPECT_TRUE(atlas.IsFull());
}

TEST(GlyphAtlas, EmptyPicturesTakeNoRoom) {
    GlyphAtlas atlas(16, 16);
    // A null picture is accepted when its size is zero. The hundred keys are still counted and can
    // be told apart from unknown ones.
    for (uint32_t k = 0; k < 100; ++k)
        ASSERT_NE(atlas.Add(k, 0, 0, nullptr, 0, 0.0f, 0.0f), nullptr);
    EXPECT_FALSE(atlas.IsFull());
    EXPECT_EQ(atlas.GlyphCount(), 100);
}

TEST(ShelfPacker, FillsRowsAndRefusesWhenOutOfRoom) {
    ShelfPacker packer;
    packer.Reset(100, 40);
    int x = 0, y = 0;
    ASSERT_TRUE(packer.Pack(60, 20, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // 60 + 40 = 100 fills the shelf exactly, and a height of 18 is allowed on a shelf 20 high.
    ASSERT_TRUE(packer.Pack(40, 18, x, y)); // fits beside the first on its shelf
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(packer.Pack(50, 20, x, y));
    EXPECT_EQ(y, 20);
    // The first shelf is full, the second has 50 of its width left, and 20 + 20 already uses the
    // height of 40.
    EXPECT_FALSE(packer.Pack(60, 20, x, y));
    EXPECT_FALSE(packer.Pack(101, 1, x, y));
    // Growing keeps the shelves and what is on them. The second shelf would have room too, but the
    // first one is chosen.
    packer.Grow(200, 40);
    ASSERT_TRUE(packer.Pack(60, 20, x, y)); // the first shelf now reaches further
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 0);
}

class FontAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (FontLibrary::FindDefaultPath().empty())
            GTEST_SKIP() << "no font installed (fonts-noto-cjk)";
    }
};

TEST_F(FontAtlasTest, GlyphsAreDistanceFieldsInsideHighOutsideLow) {
    Font font;
    ASSERT_TRUE(FontLibrary::LoadDefault(font));
    const AtlasGlyph* glyph = font.AddGlyph('l');
    ASSERT_NE(glyph, nullptr);
    const GlyphAtlas& atlas = font.Atlas();
    // The field adds a margin of SDF_SPREAD on both sides, so anything wider than two margins has
    // room for the stem itself.
    ASSERT_GT(glyph->width, 2 * Font::SDF_SPREAD);
    const auto value = [&](int x, int y) {
        return atlas.Pixels()[static_cast<size_t>(glyph->y + y) * atlas.Width() + glyph->x + x];
    };
    int midY = glyph->height / 2;
    // The stem is the brightest column of the middle row; the field falls off steadily away from it.
    int stem = 0;
    for (int x = 0; x < glyph->width; ++x)
        if (value(x, midY) > value(stem, midY))
            stem = x;
    EXPECT_GT(value(stem, midY), 160);
    EXPECT_LT(value(0, midY), 40);
    EXPECT_LT(value(0, 0), 40);
    // Going right from the stem, each value may exceed the one before by at most 1, which
    // tolerates rounding in the field.
    for (int x = stem; x + 1 < glyph->width; ++x)
        EXPECT_GE(value(x, midY) + 1, value(x + 1, midY)) << x;
    // The picture's box lines up with the baseline: 'l' rises about an ascender above it.
    EXPECT_NEAR(glyph->top - Font::SDF_SPREAD, font.Ascent(Font::BASE_SIZE) * 0.8f, Font::BASE_SIZE * 0.2f);
    // Finding returns the very entry that adding created.
    EXPECT_EQ(font.FindGlyph('l'), glyph);
    // A space is known to the atlas but takes no room.
    const AtlasGlyph* space = font.AddGlyph(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->width, 0);
}

TEST_F(FontAtlasTest, FullAtlasClearsAndTakesGlyphsAgain) {
    Font font(64, 128);
    ASSERT_TRUE(FontLibrary::LoadDefault(font));
    char32_t codePoint = 0x4E00; // CJK ideographs, one new glyph each
    int added = 0;
    // AddGlyph runs before the count is compared, so when the atlas fills up, codePoint is the
    // glyph that was refused and not the last one stored.
    while (font.AddGlyph(codePoint) != nullptr && added < 500) {
        ++codePoint;
        ++added;
    }
    ASSERT_LT(added, 500);
    EXPECT_GT(added, 2);
    EXPECT_TRUE(font.Atlas().IsFull());
    EXPECT_EQ(font.Atlas().Width(), 128);
    EXPECT_EQ(font.AddGlyph(codePoint + 1), nullptr);
    // Being full only blocks new glyphs; those already stored can still be found.
    EXPECT_NE(font.FindGlyph(0x4E00), nullptr);

    font.Atlas().Clear();
    EXPECT_FALSE(font.Atlas().IsFull());
    EXPECT_EQ(font.FindGlyph(0x4E00), nullptr);
    // The refused glyph now fits, and the first one has to be added afresh, which leaves exactly
    // two.
    EXPECT_NE(font.AddGlyph(codePoint), nullptr);
    EXPECT_NE(font.AddGlyph(0x4E00), nullptr);
    EXPECT_EQ(font.Atlas().GlyphCount(), 2);
}
