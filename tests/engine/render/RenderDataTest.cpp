// The renderer's CPU side: meshes, camera maths, instance batching, overlay quads, sprite pages.
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/MeshData.h"
#include "engine/render/NameHash.h"
#include "engine/render/OverlayBuilder.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextLayout.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Compares each axis on its own, so a failure shows which component is off. The tolerance is
// absolute and defaults to a thousandth, which suits the small coordinates used here.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Drops the depth and keeps the x and y of a vertex, so a quad's corner can be compared with a
// plain Vector2. The tests compare it exactly, which works because the rects they use give whole
// numbers that a float holds without rounding.
Vector2 Corner(const OverlayVertex& v) {
    return {v.position[0], v.position[1]};
}

} // namespace

TEST(MeshData, ShapesAreUnitSizedAndWindOutward) {
    struct Case {
        const char* name;
        MeshData mesh;
        // Expected size of the bounding box. The flat shapes have a zero on the axis they face
        // along: y for the plane and z for the quad.
        Vector3 extent;
    };
    const Case cases[] = {
        {"Cube", MeshData::Cube(), {1, 1, 1}},     {"RoundedCube", MeshData::RoundedCube(), {1, 1, 1}},
        {"Plane", MeshData::Plane(), {1, 0, 1}},   {"Quad", MeshData::Quad(), {1, 1, 0}},
        {"Sphere", MeshData::Sphere(), {1, 1, 1}}, {"Cylinder", MeshData::Cylinder(), {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.mesh.TriangleCount(), 0u);
        // Start the bounds inverted and far out, so the first vertex replaces both. With zeros
        // here, a mesh lying wholly to one side of the origin would still appear to reach it.
        Vector3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : c.mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        ExpectNear(hi - lo, c.extent);
        // The size check alone would accept a shape moved off the origin. Half the sum of the
        // bounds is the middle of the box, and it has to be zero on each axis.
        ExpectNear((hi + lo) * 0.5f, {0, 0, 0});
        // Counts faults over the whole mesh and checks once after the loop, so a shape wound the
        // wrong way gives one failure with a count rather than one per triangle.
        int inward = 0;
        for (size_t t = 0; t < c.mesh.indices.size(); t += 3) {
            const MeshVertex& a = c.mesh.vertices[c.mesh.indices[t]];
            const MeshVertex& b = c.mesh.vertices[c.mesh.indices[t + 1]];
            const MeshVertex& d = c.mesh.vertices[c.mesh.indices[t + 2]];
            // The index order decides which way this cross product points. With a at the origin, b
            // at (0, 1, 0) and d at (1, 0, 0) it is (0, 0, -1), so that order faces -Z. Swapping b
            // and d would turn it round.
            Vector3 facing = glm::cross(b.position - a.position, d.position - a.position);
            // The sign is what matters here, so the three normals are summed and not averaged. A
            // triangle without area gives a zero cross product and counts as a fault too, because
            // the comparison includes zero.
            inward += glm::dot(facing, a.normal + b.normal + d.normal) <= 0.0f ? 1 : 0;
            // Closed shapes face away from their centre.
            if (c.mesh.closed)
                inward += glm::dot(facing, a.position + b.position + d.position) <= 0.0f ? 1 : 0;
        }
        EXPECT_EQ(inward, 0);
    }
    // Fixes which side the two flat shapes show: the plane faces up and the quad faces -Z, towards
    // a camera that looks along +Z. Their bounds are the same for either side, so the loop above
    // can't tell.
    EXPECT_NEAR(MeshData::Plane().vertices[0].normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(MeshData::Quad().vertices[0].normal.z, -1.0f, 1e-6f);
}

// Treats the rounded cube as an inner box grown by the radius. Each vertex is traced back to its
// nearest point on that box, and the step from there must have the radius as its length and the
// vertex normal as its direction.
TEST(MeshData, RoundedCubeHasRoundedEdgesAndFlatFaces) {
    const float radius = 0.1f;
    MeshData mesh = MeshData::RoundedCube(radius, 3);
    int onEdges = 0;
    for (const MeshVertex& v : mesh.vertices) {
        // The cube reaches 0.5 from the centre, so with a radius of 0.1 the inner box reaches 0.4.
        // Clamping finds the nearest point on it: (0.5, 0.2, 0) gives (0.4, 0.2, 0), which leaves
        // (0.1, 0, 0), a flat face pointing along +X.
        Vector3 core = glm::clamp(v.position, Vector3(-0.4f), Vector3(0.4f));
        // Every vertex lies exactly one radius out from the inner box, along its normal.
        EXPECT_NEAR(glm::length(v.position - core), radius, 1e-4f);
        ExpectNear(Math::Normalized(v.position - core), v.normal, 1e-3f);
        // Counts vertices whose normal leans along more than one axis, which happens on edges and
        // corners but not on flat faces. The additions bind tighter than the comparison, so the
        // whole sum is compared with 1.
        onEdges += (std::fabs(v.normal.x) > 0.01f) + (std::fabs(v.normal.y) > 0.01f) +
                       (std::fabs(v.normal.z) > 0.01f) >
                   1;
    }
    // A mesh made of flat face vertices alone would pass the checks in the loop, so the rounded
    // part has to be shown to exist.
    EXPECT_GT(onEdges, 0);
}

// Pins the screen convention the rest of the renderer builds on: x grows to the right, y grows
// upwards from the bottom, and z is the distance along the view direction in world units, not a
// normalised depth.
TEST(RenderCamera, LeftHandedViewPutsPlusXOnTheRight) {
    RenderCamera camera;
    camera.position = {0, 0, -10};
    camera.rotation = Math::Identity();
    const Vector2 viewport(720, 1280);
    Vector3 centre = camera.WorldToScreen({0, 0, 0}, viewport);
    EXPECT_NEAR(centre.x, 360.0f, 0.01f);
    EXPECT_NEAR(centre.y, 640.0f, 0.01f);
    // The camera stands at z = -10 and looks along +Z, so the origin lies 10 units ahead.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(camera.WorldToScreen({1, 0, 0}, viewport).x, 360.0f);
    EXPECT_GT(camera.WorldToScreen({0, 1, 0}, viewport).y, 640.0f);
    // A point behind the camera gets a negative z, here -20 - (-10) = -10. Its x and y mean
    // nothing on the screen, so the sign is what tells a caller to skip it.
    EXPECT_LT(camera.WorldToScreen({0, 0, -20}, viewport).z, 0.0f);
    // Turning the camera right (+90 about Y) brings +X to the middle of the screen.
    camera.position = {0, 0, 0};
    camera.rotation = Math::Euler(0, 90, 0);
    Vector3 ahead = camera.WorldToScreen({10, 0, 0}, viewport);
    EXPECT_NEAR(ahead.x, 360.0f, 0.01f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    // The vertical field of view spans the viewport's height.
    camera.rotation = Math::Identity();
    // With 90 degrees the half angle is 45 and its tangent is 1, so at depth 10 the view reaches
    // 10 units up. The point at height 10 therefore lands on the top edge, y = 1280.
    camera.fieldOfView = 90.0f;
    EXPECT_NEAR(camera.WorldToScreen({0, 10, 10}, viewport).y, 1280.0f, 0.1f);
}

// Sends world points to the screen and back. The two conversions must use the same view, field of
// view and aspect ratio, or the returned ray misses the point it came from.
TEST(RenderCamera, ScreenRayGoesBackThroughThePixel) {
    RenderCamera camera;
    camera.position = {1, 6, -9};
    camera.rotation = Math::LookRotation(Vector3(0, 0, 2) - camera.position);
    const Vector2 viewport(480, 800);
    const Vector3 points[] = {{0, 0, 2}, {2, 0.5f, 4}, {-3, 1, 0}};
    for (const Vector3& p : points) {
        Vector3 screen = camera.WorldToScreen(p, viewport);
        Vector3 origin, direction;
        // The ray gets the pixel without its depth, so it can't give back the point itself. It
        // only has to pass through it.
        camera.ScreenPointToRay({screen.x, screen.y}, viewport, origin, direction);
        Vector3 toPoint = Math::Normalized(p - origin);
        // Both vectors have unit length, so their dot product is the cosine of the angle between
        // them. 0.99999 allows about a quarter of a degree.
        EXPECT_GT(glm::dot(toPoint, direction), 0.99999f);
    }
    // Without perspective the rays run parallel to the view direction instead of fanning out from
    // one point. The pixel used is the middle of the 480 by 800 viewport.
    camera.orthographic = true;
    Vector3 origin, direction;
    camera.ScreenPointToRay({240, 400}, viewport, origin, direction);
    ExpectNear(direction, camera.Forward());
}

// Feeds the batcher interleaved meshes and materials and checks that it groups them into
// contiguous ranges of one instance array, which is the form an instanced draw needs.
TEST(InstanceBatcher, OneBatchPerMeshAndMaterial) {
    std::vector<MeshInstance> meshes;
    // x serves as the identity of an instance. It goes into both the position and the red channel,
    // so the checks below can tell which input ended up in which slot.
    const auto add = [&](MeshKind mesh, MeshMaterial material, bool casts, float x) {
        MeshInstance m;
        m.mesh = mesh;
        m.material = material;
        m.castShadows = casts;
        m.model = glm::translate(Matrix4(1.0f), Vector3(x, 0, 0));
        m.color = {x / 100.0f, 0.5f, 1.0f, 1.0f};
        meshes.push_back(m);
    };
    // Gives 15 cubes, 15 rounded cubes, 10 unlit planes (i divisible by 3) and 20 transparent
    // planes, which makes 60 instances in 4 groups. The kinds alternate, so merging neighbours
    // alone would yield far more batches.
    for (int i = 0; i < 30; ++i) {
        add(i % 2 ? MeshKind::Cube : MeshKind::RoundedCube, MeshMaterial::Lit, true, static_cast<float>(i));
        add(MeshKind::Plane, i % 3 ? MeshMaterial::Transparent : MeshMaterial::Unlit, false,
            static_cast<float>(i));
    }
    add(static_cast<MeshKind>(200), MeshMaterial::Lit, true, 0.0f); // no such mesh

    InstanceBatcher batcher;
    // The mesh count is the upper bound for valid kinds. Kind 200 lies past it, so that instance
    // is counted as dropped and reaches neither the batches nor the instance array.
    batcher.Build(meshes, static_cast<int>(MeshKind::Count));
    EXPECT_EQ(batcher.DroppedCount(), 1);
    ASSERT_EQ(batcher.Batches().size(), 4u);
    EXPECT_EQ(batcher.Instances().size(), 60u);
    bool seenTransparent = false;
    int covered = 0;
    for (const InstanceBatch& batch : batcher.Batches()) {
        // Each batch must start where the one before it ended. Together with the total of 60
        // below, this shows that no instance is skipped or drawn twice.
        EXPECT_EQ(batch.first, covered);
        covered += batch.count;
        if (batch.material == MeshMaterial::Transparent)
            seenTransparent = true;
        else
            EXPECT_FALSE(seenTransparent) << "opaque batches come first";
        // Within a batch, instances keep the order they were given in.
        float previous = -1.0f;
        for (int i = batch.first; i < batch.first + batch.count; ++i) {
            // Matrices are stored column by column, so element 12 is the x of the translation, the
            // value given to add().
            float x = batcher.Instances()[static_cast<size_t>(i)].model[12];
            EXPECT_GT(x, previous);
            previous = x;
            // Colours are packed into bytes with rounding, not truncation: for x = 29, 0.29 * 255
            // = 73.95 becomes 74.
            EXPECT_EQ(batcher.Instances()[static_cast<size_t>(i)].color[0],
                      static_cast<uint8_t>(std::lround(x / 100.0f * 255)));
        }
    }
    EXPECT_EQ(covered, 60);
    // The first instance added was a rounded cube (i = 0), yet the cube batch leads. The order of
    // batches therefore comes from sorting and not from which mesh was seen first.
    const InstanceBatch& first = batcher.Batches()[0];
    EXPECT_EQ(first.mesh, MeshKind::Cube);
    EXPECT_EQ(first.count, 15);
}

// Gives each overlay test an atlas holding one 40 by 40 button and an empty frame that points to
// it. The tests fill the frame, build it and read the vertices back.
class OverlayBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Image button(40, 40, 0xFFFFFFFFu);
        m_Button = m_Sprites.Add("Button", button);
        // The border's second number is the bottom inset and the fourth the top one, as the
        // nine-slice test shows with its 12 high lower corner and 8 high upper corner. The first
        // and third are the sides.
        m_Sprites.SetBorder(m_Button, {10, 12, 10, 8});
        // The frame keeps a pointer to the atlas, so the atlas has to outlive it. Declaring
        // m_Sprites before m_Frame ensures that, because members are destroyed in reverse order.
        m_Frame.sprites = &m_Sprites;
    }
    SpriteAtlas m_Sprites;
    SpriteId m_Button = SpriteAtlas::NONE;
    RenderFrame m_Frame;
    OverlayBuilder m_Builder;
};

TEST_F(OverlayBuilderTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    UiItem item = UiItem::Quad({100, 200, 300, 100}, m_Button, Color::White());
    item.sliced = true;
    m_Frame.ui.push_back(item);
    m_Builder.Build(m_Frame, {720, 1280});
    ASSERT_EQ(m_Builder.QuadCount(), 9);
    ASSERT_EQ(m_Builder.Batches().size(), 1u);
    // Four vertices per quad, starting at the bottom-left corner, with the opposite corner at
    // offset 2. Quad 0 is the bottom-left piece and quad 8 the top-right one. That one starts at x
    // = 100 + 300 - 10 = 390 and y = 200 + 100 - 8 = 292.
    const auto& v = m_Builder.Vertices();
    // Bottom-left piece: 10 wide, 12 high; top-right piece: 10 wide, 8 high.
    EXPECT_EQ(Corner(v[0]), Vector2(100, 200));
    EXPECT_EQ(Corner(v[2]), Vector2(110, 212));
    EXPECT_EQ(Corner(v[8 * 4 + 0]), Vector2(390, 292));
    EXPECT_EQ(Corner(v[8 * 4 + 2]), Vector2(400, 300));
    // Texture: the corner piece covers exactly the sprite's 10x12 corner in its page.
    const Sprite& sprite = m_Sprites.Get(m_Button);
    // Texture coordinates are fractions of the page, so the expected values need the page's real
    // size and not the sprite's.
    const float pw = static_cast<float>(m_Sprites.PageImage(sprite.page).Width());
    const float ph = static_cast<float>(m_Sprites.PageImage(sprite.page).Height());
    EXPECT_FLOAT_EQ(v[0].texCoord[0], static_cast<float>(sprite.x) / pw);
    // Image rows run downwards while screen y runs upwards. The lower edge of the quad therefore
    // takes the sprite's last row, y + height, and going up the screen subtracts from it.
    EXPECT_FLOAT_EQ(v[0].texCoord[1], static_cast<float>(sprite.y + sprite.height) / ph); // bottom row
    EXPECT_FLOAT_EQ(v[2].texCoord[0], static_cast<float>(sprite.x + 10) / pw);
    EXPECT_FLOAT_EQ(v[2].texCoord[1], static_cast<float>(sprite.y + sprite.height - 12) / ph);
    // Fill coordinates run across the whole rect, not the piece.
    EXPECT_FLOAT_EQ(v[2].texCoord[2], 10.0f / 300.0f);

    // A rect smaller than its borders shrinks them together.
    m_Frame.ui[0].rect = {0, 0, 10, 10};
    // The borders need 20 units both across (10 + 10) and up (12 + 8), but the rect has 10.
    // Halving them gives a corner of 5 by 6. Building again replaces the earlier vertices, so
    // index 2 belongs to the new rect.
    m_Builder.Build(m_Frame, {720, 1280});
    EXPECT_EQ(Corner(m_Builder.Vertices()[2]), Vector2(5, 6));
}

// Quads are drawn in the order given, because later ones cover earlier ones. A batch can therefore
// grow only while the next quad uses a texture that is already bound, and returning to an earlier
// page starts a new batch.
TEST_F(OverlayBuilderTest, QuadsShareABatchUntilATextureChanges) {
    Image big(3000, 8, 0xFF0000FFu); // too wide for a shared page
    SpriteId alone = m_Sprites.Add("Wide", big);
    // The test means nothing unless the wide sprite sits on another page, so this is settled
    // first.
    ASSERT_NE(m_Sprites.Get(alone).page, m_Sprites.Get(m_Button).page);
    // Three buttons and two white quads. The built-in white sprite shares the button's page, so
    // all five stay in one batch.
    for (int i = 0; i < 5; ++i)
        m_Frame.ui.push_back(
            UiItem::Quad({0, 0, 10, 10}, i < 3 ? m_Button : SpriteAtlas::WHITE, Color::White()));
    m_Frame.ui.push_back(UiItem::Quad({0, 0, 10, 10}, alone, Color::White()));
    // Back to the first page. Adding this quad to the first batch would save a draw but put it
    // underneath the wide one, so a third batch is expected.
    m_Frame.ui.push_back(UiItem::Quad({0, 0, 10, 10}, m_Button, Color::White()));
    m_Frame.fade = {0, 0, 0, 0.5f};
    m_Builder.Build(m_Frame, {720, 1280});
    ASSERT_EQ(m_Builder.Batches().size(), 3u);
    EXPECT_EQ(m_Builder.Batches()[0].quadCount, 5);
    EXPECT_EQ(m_Builder.Batches()[1].spritePage, m_Sprites.Get(alone).page);
    EXPECT_EQ(m_Builder.Batches()[2].quadCount, 2); // the last quad and the fade
    // The fade covers the viewport.
    const OverlayVertex* fade = &m_Builder.Vertices()[m_Builder.Vertices().size() - 4];
    EXPECT_EQ(Corner(fade[0]), Vector2(0, 0));
    EXPECT_EQ(Corner(fade[2]), Vector2(720, 1280));
    // Half alpha is 127.5 out of 255 and rounds up to 128.
    EXPECT_EQ(fade[0].color[3], 128);
}

// Blended sprites need painting from back to front. The depths are given unsorted, and the vertex
// order shows how they were rearranged.
TEST_F(OverlayBuilderTest, WorldItemsGoFarthestFirst) {
    m_Frame.camera.position = {0, 0, -10};
    m_Frame.camera.rotation = Math::Identity();
    // With the camera at z = -10 these are 15, 30 and 7 units away, so the expected order is 20,
    // 5, -3. The indices 0, 4 and 8 used below are the first vertices of the three quads.
    const float depths[] = {5.0f, 20.0f, -3.0f};
    for (float z : depths) {
        WorldSprite sprite;
        sprite.model = glm::translate(Matrix4(1.0f), Vector3(0, 0, z));
        m_Frame.worldSprites.push_back(sprite);
    }
    m_Builder.Build(m_Frame, {720, 1280});
    ASSERT_EQ(m_Builder.QuadCount(), 3);
    EXPECT_FLOAT_EQ(m_Builder.Vertices()[0].position[2], 20.0f);
    EXPECT_FLOAT_EQ(m_Builder.Vertices()[4].position[2], 5.0f);
    EXPECT_FLOAT_EQ(m_Builder.Vertices()[8].position[2], -3.0f);
    ASSERT_EQ(m_Builder.Batches().size(), 1u);
    EXPECT_TRUE(m_Builder.Batches()[0].world);
    // A unit quad facing -Z: +X of the sprite to the right of a camera looking along +Z.
    EXPECT_FLOAT_EQ(m_Builder.Vertices()[1].position[0], 0.5f);
}

// Draws a laid-out text with a font whose glyph atlas is already full. The builder has to make
// room, add the glyphs it needs and still leave none missing. The test is skipped on machines
// without a usable font.
TEST_F(OverlayBuilderTest, TextQuadsFollowTheLayoutAndRefillAFullAtlas) {
    if (Font::FindDefaultPath().empty())
        GTEST_SKIP() << "no font installed";
    Font font(64, 128); // room for only a few glyphs
    ASSERT_TRUE(font.LoadDefault());
    TextLayout layout;
    TextSettings settings;
    settings.size = 24.0f;
    layout.Build(font, "A\tB <sprite name=\"Button\">", settings);
    // Fill the atlas with other glyphs first.
    for (char32_t c = 0x4E00; font.AddGlyph(c) != nullptr; ++c) {
    }
    ASSERT_TRUE(font.Atlas().IsFull());
    m_Frame.ui.push_back(UiItem::Text(layout, font, {50, 500}, Color::White()));
    m_Builder.Build(m_Frame, {720, 1280});
    // An atlas that is no longer full shows that the build emptied it before adding the glyphs for
    // this text.
    EXPECT_FALSE(font.Atlas().IsFull());
    EXPECT_EQ(m_Builder.MissingGlyphCount(), 0);
    ASSERT_EQ(m_Builder.QuadCount(), 3); // two glyphs and the inline sprite; spacing draws nothing
    // Looked up after the build, since refilling the atlas can give a glyph a new entry. The
    // metrics read here must be the ones the quads were made from.
    const AtlasGlyph* a = font.FindGlyph('A');
    ASSERT_NE(a, nullptr);
    // Glyph metrics are kept for the font's base size, so they have to be scaled to the 24 units
    // asked for.
    const float scale = 24.0f / Font::BASE_SIZE;
    const OverlayVertex& bottomLeft = m_Builder.Vertices()[0];
    // The left edge is the text origin plus the glyph's own bearing. Vertically, top is measured
    // up from the baseline, so top - height is the lower edge of the picture, below the baseline
    // when negative.
    EXPECT_NEAR(bottomLeft.position[0], 50.0f + a->left * scale, 1e-3f);
    EXPECT_NEAR(bottomLeft.position[1], 500.0f + layout.Lines()[0].baseline + (a->top - a->height) * scale,
                1e-3f);
    EXPECT_FLOAT_EQ(bottomLeft.params[0], 1.0f); // glyph mode
    // Vertex 8 opens the third quad, the inline sprite. Its mode is 0 where glyphs have 1, and
    // this is how one batch can mix both kinds.
    const OverlayVertex& icon = m_Builder.Vertices()[8];
    EXPECT_FLOAT_EQ(icon.params[0], 0.0f);
    EXPECT_NEAR(icon.position[0], 50.0f + layout.Sprites()[0].rect.x, 1e-3f);
    // Glyphs and the sprite share one batch: glyph atlas and sprite page bind side by side.
    ASSERT_EQ(m_Builder.Batches().size(), 1u);
    EXPECT_EQ(m_Builder.Batches()[0].glyphs, &font.Atlas());
}

// Covers the atlas from a single sprite to a crowded page: lookup by name and hash, premultiplied
// pixels, padding, growth without overlap, and last the loading of a folder with faulty entries.
TEST(SpriteAtlas, PacksPremultipliedSpritesWithPaddingAndReadsBorders) {
    SpriteAtlas atlas;
    EXPECT_EQ(atlas.Find("White"), SpriteAtlas::WHITE);
    EXPECT_EQ(atlas.Find("SoftDot"), SpriteAtlas::SOFT_DOT);
    // Pixels are written as red, green, blue, alpha. Premultiplying scales red by the alpha: 255 *
    // 128 / 255 = 128.
    Image half(8, 6, 0xFF000080u); // red at half alpha
    SpriteId id = atlas.Add("Half", half);
    ASSERT_NE(id, SpriteAtlas::NONE);
    EXPECT_EQ(atlas.Find("Half"), id);
    EXPECT_EQ(atlas.FindByHash(HashName("Half")), id);
    EXPECT_EQ(atlas.Find("Missing"), SpriteAtlas::NONE);
    const Sprite& sprite = atlas.Get(id);
    EXPECT_EQ(sprite.width, 8);
    EXPECT_EQ(sprite.height, 6);
    const Image& page = atlas.PageImage(sprite.page);
    const uint8_t* inside = page.Pixel(sprite.x, sprite.y);
    EXPECT_EQ(inside[0], 128); // premultiplied
    EXPECT_EQ(inside[3], 128);
    // The edge repeats into the padding so filtering never reads a neighbour.
    const uint8_t* pad = page.Pixel(sprite.x - SpriteAtlas::PADDING, sprite.y + sprite.height + 1);
    EXPECT_EQ(pad[0], 128);
    EXPECT_EQ(pad[3], 128);
    // An unknown id gives the white sprite, so Get can return a reference for bad ids as well.
    // Comparing addresses shows that it is the very same entry.
    EXPECT_EQ(&atlas.Get(999999), &atlas.Get(SpriteAtlas::WHITE));

    // Many sprites: none overlap, the page grows instead.
    uint64_t version = atlas.PageVersion(0);
    // 40 sprites of 100 by 90 cover 360,000 pixels, more than the 262,144 of a 512 by 512 page,
    // and that is before padding.
    for (int i = 0; i < 40; ++i)
        ASSERT_NE(atlas.Add(fmt::format("S{}", i), Image(100, 90, 0x00FF00FFu)), SpriteAtlas::NONE);
    EXPECT_GT(atlas.PageVersion(0), version);
    EXPECT_GT(atlas.PageImage(0).Width(), 512);
    for (int i = 0; i < 40; ++i) {
        const Sprite& a = atlas.Get(atlas.Find(fmt::format("S{}", i)));
        for (int j = i + 1; j < 40; ++j) {
            const Sprite& b = atlas.Get(atlas.Find(fmt::format("S{}", j)));
            // Two sprites are clear of each other if they sit on different pages or if one axis
            // separates them by at least the padding. Without that gap, filtering at an edge could
            // blend in the neighbour.
            bool apart = a.page != b.page || a.x + a.width + SpriteAtlas::PADDING <= b.x ||
                         b.x + b.width + SpriteAtlas::PADDING <= a.x ||
                         a.y + a.height + SpriteAtlas::PADDING <= b.y ||
                         b.y + b.height + SpriteAtlas::PADDING <= a.y;
            ASSERT_TRUE(apart) << i << " " << j;
        }
    }

    const std::string dir = ::testing::TempDir() + "blocktown_sprite_folder";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(Image(16, 16, 0xFFFFFFFFu).WritePng(dir + "/Panel.png"));
    std::ofstream(dir + "/Borders.json") << R"({"Panel": [4, 5, 6, 7], "Ghost": [1, 1, 1, 1], "Bad": "x"})";
    std::ofstream(dir + "/Broken.png") << "not a png";
    LogCapture capture;
    SpriteAtlas folder;
    // Only Panel.png counts. A picture that can't be decoded is logged and skipped, and it doesn't
    // stop the rest of the folder from loading.
    EXPECT_EQ(folder.LoadFolder(dir), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Broken.png"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Ghost"));
    EXPECT_EQ(folder.Get(folder.Find("Panel")).border, Vector4(4, 5, 6, 7));
    EXPECT_EQ(folder.LoadFolder(dir + "/nope"), 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "nope"));
}

TEST(SpriteAtlas, ReleasedPixelsKeepEverySpriteInPlaceAndALaterSpriteGetsAPageOfItsOwn) {
    SpriteAtlas atlas;
    const SpriteId half = atlas.Add("Half", Image(8, 6, 0xFF000080u));
    // Copied and not held by reference, so the values from before the release can be compared with
    // whatever the atlas reports afterwards.
    const Sprite before = atlas.Get(half);
    const Vector2Int size = atlas.PageSize(before.page);
    const uint64_t version = atlas.PageVersion(before.page);
    EXPECT_EQ(size, Vector2Int(atlas.PageImage(before.page).Width(), atlas.PageImage(before.page).Height()));
    atlas.ReleasePixels();
    // Releasing frees the pixels in main memory. Places, page size and version have to survive,
    // because quads are still built from them and drawn with the texture already uploaded.
    EXPECT_TRUE(atlas.PageImage(before.page).Empty());
    EXPECT_EQ(atlas.PageSize(before.page), size) << "texture coordinates still divide by the page size";
    EXPECT_EQ(atlas.PageVersion(before.page), version) << "the uploaded texture stays valid";
    EXPECT_EQ(atlas.Get(atlas.Find("Half")).x, before.x);
    EXPECT_EQ(atlas.Get(atlas.Find("Half")).y, before.y);

    // The old page has no pixels left to write into, so the sprite has to open a new page even
    // though the old one had room for it.
    const SpriteId late = atlas.Add("Late", Image(4, 4, 0x00FF00FFu));
    ASSERT_NE(late, SpriteAtlas::NONE);
    const Sprite& added = atlas.Get(late);
    EXPECT_NE(added.page, before.page);
    ASSERT_FALSE(atlas.PageImage(added.page).Empty());
    // Index 1 is green. The sprite is opaque, so premultiplying leaves it at 255.
    EXPECT_EQ(atlas.PageImage(added.page).Pixel(added.x, added.y)[1], 255);
}

TEST(QualityTier, NamesRoundTripAndTheRendererStringPicksTheTier) {
    for (QualityTier tier : QualityTiers()) {
        // Starts from a tier other than the expected one: Low begins as High, the others as Low. A
        // parser that returned true without writing its result would be caught.
        QualityTier parsed = tier == QualityTier::Low ? QualityTier::High : QualityTier::Low;
        EXPECT_TRUE(ParseQualityTier(QualityTierName(tier), parsed));
        EXPECT_EQ(parsed, tier);
    }
    QualityTier untouched = QualityTier::Medium;
    // Names must match exactly: no other case, no trailing space and no abbreviation. The same
    // variable goes through all the attempts, so the check after the loop shows that none of them
    // wrote to it.
    for (const char* bad : {"", "LOW", "ultra", "high ", "lo"})
        EXPECT_FALSE(ParseQualityTier(bad, untouched)) << bad;
    EXPECT_EQ(untouched, QualityTier::Medium);

    // Software renderers get Low, mobile chips Medium, and anything else High, the empty string
    // included. The Radeon entry also contains "LLVM", so that word alone can't be what marks a
    // software renderer.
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

// High has to equal the default settings, so a renderer created without choosing a tier gives the
// full picture. The lower tiers are compared with each other where the exact numbers don't matter.
TEST(QualityTier, HighIsTheFullPictureAndEachLowerTierSpendsLess) {
    const RendererSettings high = RendererSettings::ForTier(QualityTier::High);
    const RendererSettings defaults;
    EXPECT_EQ(high.msaaSamples, defaults.msaaSamples);
    EXPECT_EQ(high.shadowMapSize, defaults.shadowMapSize);
    EXPECT_EQ(high.shadowTaps, defaults.shadowTaps);
    EXPECT_EQ(high.shadowDepthBits, 24);
    // detailPixels runs the other way from the other settings: 0 at High and larger on each lower
    // tier.
    EXPECT_EQ(high.detailPixels, 0.0f);
    EXPECT_TRUE(high.effects);
    const RendererSettings medium = RendererSettings::ForTier(QualityTier::Medium);
    const RendererSettings low = RendererSettings::ForTier(QualityTier::Low);
    EXPECT_LT(medium.msaaSamples, high.msaaSamples);
    EXPECT_EQ(low.msaaSamples, 0);
    // Medium may keep as many taps as High, whereas Low must use fewer than Medium.
    EXPECT_LE(medium.shadowTaps, high.shadowTaps);
    EXPECT_LT(low.shadowTaps, medium.shadowTaps);
    EXPECT_LT(low.shadowMapSize, high.shadowMapSize);
    EXPECT_EQ(medium.shadowDepthBits, 24);
    EXPECT_EQ(low.shadowDepthBits, 16);
    EXPECT_GT(low.detailPixels, medium.detailPixels);
    EXPECT_GT(medium.detailPixels, 0.0f);
}
