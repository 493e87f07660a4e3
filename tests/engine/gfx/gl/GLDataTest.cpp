// The GL renderer's CPU side, no context needed: instance batching, overlay quads, quality tiers.
#include "engine/gfx/Font.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/gfx/TextLayout.h"
#include "engine/gfx/gl/GLRenderer.h"
#include "engine/gfx/gl/InstanceBatcher.h"
#include "engine/gfx/gl/OverlayBuilder.h"
#include "engine/render/FontLibrary.h"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Drops z, so overlay corners can be compared as plain 2D points.
Vector2 Corner(const OverlayVertex& v) {
    return {v.position[0], v.position[1]};
}

} // namespace

TEST(InstanceBatcher, OneBatchPerMeshAndMaterial) {
    std::vector<MeshInstance> meshes;
    // The x value goes into both the position and the red channel, so the checks below can tell
    // from an instance alone where it stood in the input.
    const auto add = [&](MeshKind mesh, MeshMaterial material, bool casts, float x) {
        MeshInstance m;
        m.mesh = mesh;
        m.material = material;
        m.castShadows = casts;
        m.model = glm::translate(Matrix4(1.0f), Vector3(x, 0, 0));
        m.color = {x / 100.0f, 0.5f, 1.0f, 1.0f};
        meshes.push_back(m);
    };
    // Odd and even i give 15 cubes and 15 rounded cubes. Of the 30 planes, the 10 with i divisible
    // by three are unlit and 20 are transparent: four mesh and material pairs, 60 instances.
    for (int i = 0; i < 30; ++i) {
        add(i % 2 ? MeshKind::Cube : MeshKind::RoundedCube, MeshMaterial::Lit, true, static_cast<float>(i));
        add(MeshKind::Plane, i % 3 ? MeshMaterial::Transparent : MeshMaterial::Unlit, false,
            static_cast<float>(i));
    }
    add(static_cast<MeshKind>(200), MeshMaterial::Lit, true, 0.0f); // no such mesh

    InstanceBatcher batcher;
    // The second argument is the number of mesh kinds; the instance with kind 200 lies past it and
    // is counted as dropped, not drawn.
    batcher.Build(meshes, static_cast<int>(MeshKind::Count));
    EXPECT_EQ(batcher.DroppedCount(), 1);
    ASSERT_EQ(batcher.Batches().size(), 4u);
    EXPECT_EQ(batcher.Instances().size(), 60u);
    bool seenTransparent = false;
    int covered = 0;
    for (const InstanceBatch& batch : batcher.Batches()) {
        // Batches are back to back ranges of the instance array: each starts where the one before
        // ended, with no gap or overlap.
        EXPECT_EQ(batch.first, covered);
        covered += batch.count;
        // Transparent surfaces blend with what is already drawn, so their batches must follow the
        // opaque ones.
        if (batch.material == MeshMaterial::Transparent)
            seenTransparent = true;
        else
            EXPECT_FALSE(seenTransparent) << "opaque batches come first";
        // Within a batch, instances keep the order they were given in.
        float previous = -1.0f;
        for (int i = batch.first; i < batch.first + batch.count; ++i) {
            // Element 12 of a column-major 4x4 matrix is the x translation, which is the value
            // passed to add.
            float x = batcher.Instances()[static_cast<size_t>(i)].model[12];
            EXPECT_GT(x, previous);
            previous = x;
            // Colours are packed to bytes with rounding: x = 29 gives 0.29 x 255 = 73.95, stored
            // as 74.
            EXPECT_EQ(batcher.Instances()[static_cast<size_t>(i)].color[0],
                      static_cast<uint8_t>(std::lround(x / 100.0f * 255)));
        }
    }
    EXPECT_EQ(covered, 60);
    // The 15 cubes come first although the input began with a rounded cube, so batches don't
    // follow the order of first appearance.
    const InstanceBatch& first = batcher.Batches()[0];
    EXPECT_EQ(first.mesh, MeshKind::Cube);
    EXPECT_EQ(first.count, 15);
}

// The frame points to the sprite atlas beside it in the fixture, so the atlas stays alive for as
// long as the frame uses it.
class OverlayBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        PixelImage button(40, 40, 0xFFFFFFFFu);
        m_Button = m_Sprites.Add("Button", button);
        // The borders are left 10, bottom 12, right 10, top 8. They are unequal on purpose in
        // height, so that swapping top and bottom shows up in the tests.
        m_Sprites.SetBorder(m_Button, {10, 12, 10, 8});
        m_Frame.sprites = &m_Sprites;
    }
    SpriteAtlas m_Sprites;
    SpriteId m_Button = SpriteAtlas::NONE;
    RenderFrame m_Frame;
    OverlayBuilder m_Builder;
};

// A sliced item becomes nine quads of four vertices, from the bottom-left piece (0) to the
// top-right one (8). Within a quad, vertex 0 is the lower left corner and vertex 2 the upper
// right.
TEST_F(OverlayBuilderTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    UiItem item = UiItem::Quad({100, 200, 300, 100}, m_Button, Color::White());
    item.sliced = true;
    m_Frame.ui.push_back(item);
    m_Builder.Build(m_Frame, {720, 1280});
    ASSERT_EQ(m_Builder.QuadCount(), 9);
    ASSERT_EQ(m_Builder.Batches().size(), 1u);
    const auto& v = m_Builder.Vertices();
    // Bottom-left piece: 10 wide, 12 high; top-right piece: 10 wide, 8 high.
    EXPECT_EQ(Corner(v[0]), Vector2(100, 200));
    EXPECT_EQ(Corner(v[2]), Vector2(110, 212));
    // The last piece starts at 100 + 300 - 10 = 390 across and 200 + 100 - 8 = 292 up.
    EXPECT_EQ(Corner(v[8 * 4 + 0]), Vector2(390, 292));
    EXPECT_EQ(Corner(v[8 * 4 + 2]), Vector2(400, 300));
    // Texture: the corner piece covers exactly the sprite's 10x12 corner in its page.
    const Sprite& sprite = m_Sprites.Get(m_Button);
    // Texture coordinates are fractions of the atlas page, so pixel positions are divided by the
    // page's size and not the sprite's.
    const float pw = static_cast<float>(m_Sprites.PageImage(sprite.page).Width());
    const float ph = static_cast<float>(m_Sprites.PageImage(sprite.page).Height());
    EXPECT_FLOAT_EQ(v[0].texCoord[0], static_cast<float>(sprite.x) / pw);
    // Page rows run downward while screen y runs up, so the sprite's lower edge has the larger
    // coordinate, and moving 12 pixels up subtracts 12.
    EXPECT_FLOAT_EQ(v[0].texCoord[1], static_cast<float>(sprite.y + sprite.height) / ph); // bottom row
    EXPECT_FLOAT_EQ(v[2].texCoord[0], static_cast<float>(sprite.x + 10) / pw);
    EXPECT_FLOAT_EQ(v[2].texCoord[1], static_cast<float>(sprite.y + sprite.height - 12) / ph);
    // Fill coordinates run across the whole rect, not the piece.
    EXPECT_FLOAT_EQ(v[2].texCoord[2], 10.0f / 300.0f);

    // A rect smaller than its borders shrinks them together.
    m_Frame.ui[0].rect = {0, 0, 10, 10};
    m_Builder.Build(m_Frame, {720, 1280});
    // The borders need 20 pixels in both directions and have 10, so they are halved: the 10 by 12
    // corner becomes 5 by 6.
    EXPECT_EQ(Corner(m_Builder.Vertices()[2]), Vector2(5, 6));
}

// Items are drawn in the order given, so a batch ends when the sprite page changes. The last
// button can't join the first batch, since that would move it behind the wide sprite.
TEST_F(OverlayBuilderTest, QuadsShareABatchUntilATextureChanges) {
    PixelImage big(3000, 8, 0xFF0000FFu); // too wide for a shared page
    SpriteId alone = m_Sprites.Add("Wide", big);
    ASSERT_NE(m_Sprites.Get(alone).page, m_Sprites.Get(m_Button).page);
    for (int i = 0; i < 5; ++i)
        m_Frame.ui.push_back(
            UiItem::Quad({0, 0, 10, 10}, i < 3 ? m_Button : SpriteAtlas::WHITE, Color::White()));
    m_Frame.ui.push_back(UiItem::Quad({0, 0, 10, 10}, alone, Color::White()));
    m_Frame.ui.push_back(UiItem::Quad({0, 0, 10, 10}, m_Button, Color::White()));
    m_Frame.fade = {0, 0, 0, 0.5f};
    m_Builder.Build(m_Frame, {720, 1280});
    // Three buttons and two white quads share a page and make the batch of five. The wide sprite
    // stands alone, and a button plus the fade form the third.
    ASSERT_EQ(m_Builder.Batches().size(), 3u);
    EXPECT_EQ(m_Builder.Batches()[0].quadCount, 5);
    EXPECT_EQ(m_Builder.Batches()[1].spritePage, m_Sprites.Get(alone).page);
    EXPECT_EQ(m_Builder.Batches()[2].quadCount, 2); // the last quad and the fade
    // The fade covers the viewport.
    const OverlayVertex* fade = &m_Builder.Vertices()[m_Builder.Vertices().size() - 4];
    EXPECT_EQ(Corner(fade[0]), Vector2(0, 0));
    EXPECT_EQ(Corner(fade[2]), Vector2(720, 1280));
    // Alpha 0.5 x 255 = 127.5 rounds up to 128.
    EXPECT_EQ(fade[0].color[3], 128);
}

TEST_F(OverlayBuilderTest, WorldItemsGoFarthestFirst) {
    // Looking along +Z from z = -10, the sprites at 5, 20 and -3 are 15, 30 and 7 away, so the
    // drawing order is 20, 5, -3. Nearer sprites then blend over those behind them.
    m_Frame.camera.position = {0, 0, -10};
    m_Frame.camera.rotation = Math::Identity();
    const float depths[] = {5.0f, 20.0f, -3.0f};
    for (float z : depths) {
        WorldSprite sprite;
        sprite.model = glm::translate(Matrix4(1.0f), Vector3(0, 0, z));
        m_Frame.worldSprites.push_back(sprite);
    }
    m_Builder.Build(m_Frame, {720, 1280});
    ASSERT_EQ(m_Builder.QuadCount(), 3);
    // Four vertices per quad, so indices 0, 4 and 8 are the first corners of the three sprites.
    EXPECT_FLOAT_EQ(m_Builder.Vertices()[0].position[2], 20.0f);
    EXPECT_FLOAT_EQ(m_Builder.Vertices()[4].position[2], 5.0f);
    EXPECT_FLOAT_EQ(m_Builder.Vertices()[8].position[2], -3.0f);
    ASSERT_EQ(m_Builder.Batches().size(), 1u);
    EXPECT_TRUE(m_Builder.Batches()[0].world);
    // A unit quad facing -Z: +X of the sprite to the right of a camera looking along +Z.
    EXPECT_FLOAT_EQ(m_Builder.Vertices()[1].position[0], 0.5f);
}

// Drawing needs glyphs that a full atlas has no room for. Build must make room and add them again,
// not leave them out.
TEST_F(OverlayBuilderTest, TextQuadsFollowTheLayoutAndRefillAFullAtlas) {
    if (FontLibrary::FindDefaultPath().empty())
        GTEST_SKIP() << "no font installed";
    Font font(64, 128); // room for only a few glyphs
    ASSERT_TRUE(FontLibrary::LoadDefault(font));
    TextLayout layout;
    TextSettings settings;
    settings.size = 24.0f;
    // Laid out before the atlas is filled: the layout keeps positions and code points, so it stays
    // valid when the atlas is emptied later.
    layout.Build(font, "A\tB <sprite name=\"Button\">", settings);
    // Fill the atlas with other glyphs first.
    for (char32_t c = 0x4E00; font.AddGlyph(c) != nullptr; ++c) {
    }
    ASSERT_TRUE(font.Atlas().IsFull());
    m_Frame.ui.push_back(UiItem::Text(layout, font, {50, 500}, Color::White()));
    m_Builder.Build(m_Frame, {720, 1280});
    // No longer full and no glyph missing: together these show that the atlas was cleared and
    // refilled with what the text needs.
    EXPECT_FALSE(font.Atlas().IsFull());
    EXPECT_EQ(m_Builder.MissingGlyphCount(), 0);
    ASSERT_EQ(m_Builder.QuadCount(), 3); // two glyphs and the inline sprite; spacing draws nothing
    // Looked up after Build, because the refill may have moved the glyph or created its entry.
    const AtlasGlyph* a = font.FindGlyph('A');
    ASSERT_NE(a, nullptr);
    // Atlas glyphs are measured at the font's base size, so their offsets are scaled to the 24
    // pixels asked for.
    const float scale = 24.0f / Font::BASE_SIZE;
    const OverlayVertex& bottomLeft = m_Builder.Vertices()[0];
    EXPECT_NEAR(bottomLeft.position[0], 50.0f + a->left * scale, 1e-3f);
    // The item's position is the top left of the text and the baseline is negative, so adding it
    // moves down. Top minus height is the lower edge of the glyph's bitmap relative to that
    // baseline.
    EXPECT_NEAR(bottomLeft.position[1], 500.0f + layout.Lines()[0].baseline + (a->top - a->height) * scale,
                1e-3f);
    EXPECT_FLOAT_EQ(bottomLeft.params[0], 1.0f); // glyph mode
    // Vertex 8 opens the third quad, the inline sprite, whose mode value is 0 where glyphs have 1.
    const OverlayVertex& icon = m_Builder.Vertices()[8];
    EXPECT_FLOAT_EQ(icon.params[0], 0.0f);
    EXPECT_NEAR(icon.position[0], 50.0f + layout.Sprites()[0].rect.x, 1e-3f);
    // Glyphs and the sprite share one batch: glyph atlas and sprite page bind side by side.
    ASSERT_EQ(m_Builder.Batches().size(), 1u);
    EXPECT_EQ(m_Builder.Batches()[0].glyphs, &font.Atlas());
}

TEST(QualityTier, NamesRoundTripAndTheRendererStringPicksTheTier) {
    for (QualityTier tier : QualityTiers()) {
        // Starts from a different tier than the one being parsed, so a parser that returned true
        // without writing its result would be caught.
        QualityTier parsed = tier == QualityTier::Low ? QualityTier::High : QualityTier::Low;
        EXPECT_TRUE(ParseQualityTier(QualityTierName(tier), parsed));
        EXPECT_EQ(parsed, tier);
    }
    QualityTier untouched = QualityTier::Medium;
    // Names must match whole and in exact case: no prefix, no trailing space. A failed parse
    // leaves the output alone, so callers can preset a fallback.
    for (const char* bad : {"", "LOW", "ultra", "high ", "lo"})
        EXPECT_FALSE(ParseQualityTier(bad, untouched)) << bad;
    EXPECT_EQ(untouched, QualityTier::Medium);

    // Software renderers get Low, mobile GPUs Medium, and desktop or unknown ones High. One
    // desktop string also mentions LLVM, so matching on that word alone would wrongly put it in
    // Low.
    const struct {
        const char* renderer;
        QualityTier tier;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", QualityTier::Low},
        {"softpipe", QualityTier::Low},
        {"Software Rasterizer", QualityTier::Low},
        {"Google SwiftShader", QualityTier::Low},
        {"Mali-G78", QualityTier::Medium},
        {"Adreno (TM) 650", QualityTier::Medium},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", QualityTier::High},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", QualityTier::High},
        {"", QualityTier::High},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TierForRenderer(c.renderer), c.tier) << c.renderer;
}

// The High tier is tied to the default settings in the fields compared here, so changing a default
// means changing the tier with it.
TEST(QualityTier, HighIsTheFullPictureAndEachLowerTierSpendsLess) {
    const RendererSettings high = RendererSettings::ForTier(QualityTier::High);
    const RendererSettings defaults;
    EXPECT_EQ(high.msaaSamples, defaults.msaaSamples);
    EXPECT_EQ(high.shadowMapSize, defaults.shadowMapSize);
    EXPECT_EQ(high.shadowTaps, defaults.shadowTaps);
    EXPECT_EQ(high.shadowDepthBits, 24);
    // Detail pixels run against the other settings: 0 at High and larger as the tier drops.
    EXPECT_EQ(high.detailPixels, 0.0f);
    EXPECT_TRUE(high.effects);
    const RendererSettings medium = RendererSettings::ForTier(QualityTier::Medium);
    const RendererSettings low = RendererSettings::ForTier(QualityTier::Low);
    EXPECT_LT(medium.msaaSamples, high.msaaSamples);
    EXPECT_EQ(low.msaaSamples, 0);
    // Medium may use as many shadow taps as High, but Low must use strictly fewer than Medium.
    EXPECT_LE(medium.shadowTaps, high.shadowTaps);
    EXPECT_LT(low.shadowTaps, medium.shadowTaps);
    EXPECT_LT(low.shadowMapSize, high.shadowMapSize);
    EXPECT_EQ(medium.shadowDepthBits, 24);
    EXPECT_EQ(low.shadowDepthBits, 16);
    EXPECT_GT(low.detailPixels, medium.detailPixels);
    EXPECT_GT(medium.detailPixels, 0.0f);
}
