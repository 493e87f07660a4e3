// The frame data's plain parts: meshes, camera maths, sprite pages.
#include "engine/gfx/MeshData.h"
#include "engine/gfx/NameHash.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/RenderCamera.h"
#include "engine/gfx/SpriteAtlas.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST(MeshData, ShapesAreUnitSizedAndWindOutward) {
    // The extent is the full size along each axis, with 0 where the shape is flat.
    struct Case {
        const char* name;
        MeshData mesh;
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
        // The bounds start inverted, far beyond any unit shape, so the first vertex replaces both.
        Vector3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : c.mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        ExpectNear(hi - lo, c.extent);
        // Centring matters for the closed-shape test further down, which uses positions as
        // directions away from the origin.
        ExpectNear((hi + lo) * 0.5f, {0, 0, 0});
        int inward = 0;
        for (size_t t = 0; t < c.mesh.indices.size(); t += 3) {
            const MeshVertex& a = c.mesh.vertices[c.mesh.indices[t]];
            const MeshVertex& b = c.mesh.vertices[c.mesh.indices[t + 1]];
            const MeshVertex& d = c.mesh.vertices[c.mesh.indices[t + 2]];
            // The cross product's direction follows the winding order, so it must agree with the
            // summed vertex normals. A triangle with no area gives 0 and counts as inward too.
            Vector3 facing = glm::cross(b.position - a.position, d.position - a.position);
            inward += glm::dot(facing, a.normal + b.normal + d.normal) <= 0.0f ? 1 : 0;
            // Closed shapes face away from their centre.
            if (c.mesh.closed)
                inward += glm::dot(facing, a.position + b.position + d.position) <= 0.0f ? 1 : 0;
        }
        EXPECT_EQ(inward, 0);
    }
    // The flat shapes have one visible side each: the plane faces up, and the quad faces a viewer
    // looking along +Z.
    EXPECT_NEAR(MeshData::Plane().vertices[0].normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(MeshData::Quad().vertices[0].normal.z, -1.0f, 1e-6f);
}

TEST(MeshData, RoundedCubeHasRoundedEdgesAndFlatFaces) {
    const float radius = 0.1f;
    MeshData mesh = MeshData::RoundedCube(radius, 3);
    int onEdges = 0;
    for (const MeshVertex& v : mesh.vertices) {
        // The inner box reaches 0.5 - 0.1 = 0.4. A face vertex at (0.5, 0.2, 0) clamps to (0.4,
        // 0.2, 0), leaving (0.1, 0, 0): one radius long and pointing along +X.
        Vector3 core = glm::clamp(v.position, Vector3(-0.4f), Vector3(0.4f));
        // Every vertex lies exactly one radius out from the inner box, along its normal.
        EXPECT_NEAR(glm::length(v.position - core), radius, 1e-4f);
        ExpectNear(Math::Normalized(v.position - core), v.normal, 1e-3f);
        // Addition binds tighter than the comparison, so this adds 1 when more than one component
        // of the normal is clearly non-zero. Such normals lie on rounded edges or corners, while
        // flat faces have a single component.
        onEdges += (std::fabs(v.normal.x) > 0.01f) + (std::fabs(v.normal.y) > 0.01f) +
                       (std::fabs(v.normal.z) > 0.01f) >
                   1;
    }
    EXPECT_GT(onEdges, 0);
}

TEST(RenderCamera, LeftHandedViewPutsPlusXOnTheRight) {
    RenderCamera camera;
    camera.position = {0, 0, -10};
    camera.rotation = Math::Identity();
    const Vector2 viewport(720, 1280);
    Vector3 centre = camera.WorldToScreen({0, 0, 0}, viewport);
    EXPECT_NEAR(centre.x, 360.0f, 0.01f);
    EXPECT_NEAR(centre.y, 640.0f, 0.01f);
    // z is the depth in front of the camera in world units, here 0 - (-10) = 10. It is negative
    // for points behind.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(camera.WorldToScreen({1, 0, 0}, viewport).x, 360.0f);
    // Screen y grows upward here, from the bottom of the viewport, unlike window coordinates.
    EXPECT_GT(camera.WorldToScreen({0, 1, 0}, viewport).y, 640.0f);
    EXPECT_LT(camera.WorldToScreen({0, 0, -20}, viewport).z, 0.0f);
    // Turning the camera right (+90 about Y) brings +X to the middle of the screen.
    camera.position = {0, 0, 0};
    camera.rotation = Math::Euler(0, 90, 0);
    Vector3 ahead = camera.WorldToScreen({10, 0, 0}, viewport);
    EXPECT_NEAR(ahead.x, 360.0f, 0.01f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    // The vertical field of view spans the viewport's height.
    camera.rotation = Math::Identity();
    camera.fieldOfView = 90.0f;
    // Half of 90 degrees has a tangent of 1, so at depth 10 the view reaches 10 units up. The
    // point at y = 10 therefore lands on the top edge, 640 + 640 = 1280.
    EXPECT_NEAR(camera.WorldToScreen({0, 10, 10}, viewport).y, 1280.0f, 0.1f);
}

TEST(RenderCamera, ScreenRayGoesBackThroughThePixel) {
    RenderCamera camera;
    camera.position = {1, 6, -9};
    camera.rotation = Math::LookRotation(Vector3(0, 0, 2) - camera.position);
    const Vector2 viewport(480, 800);
    const Vector3 points[] = {{0, 0, 2}, {2, 0.5f, 4}, {-3, 1, 0}};
    for (const Vector3& p : points) {
        // Goes from world to screen and back: the ray drops the depth, so only its direction can
        // be compared with the original point. A dot product above 0.99999 allows an angle of
        // about a quarter of a degree.
        Vector3 screen = camera.WorldToScreen(p, viewport);
        Vector3 origin, direction;
        camera.ScreenPointToRay({screen.x, screen.y}, viewport, origin, direction);
        Vector3 toPoint = Math::Normalized(p - origin);
        EXPECT_GT(glm::dot(toPoint, direction), 0.99999f);
    }
    camera.orthographic = true;
    Vector3 origin, direction;
    camera.ScreenPointToRay({240, 400}, viewport, origin, direction);
    // Orthographic rays do not fan out from the camera's position; they run parallel to its
    // forward direction.
    ExpectNear(direction, camera.Forward());
}

TEST(SpriteAtlas, PacksPremultipliedSpritesWithPadding) {
    SpriteAtlas atlas;
    // A new atlas already holds these built-in sprites under fixed ids.
    EXPECT_EQ(atlas.Find("White"), SpriteAtlas::WHITE);
    EXPECT_EQ(atlas.Find("SoftDot"), SpriteAtlas::SOFT_DOT);
    PixelImage half(8, 6, 0xFF000080u); // red at half alpha
    SpriteId id = atlas.Add("Half", half);
    ASSERT_NE(id, SpriteAtlas::NONE);
    EXPECT_EQ(atlas.Find("Half"), id);
    EXPECT_EQ(atlas.FindByHash(HashName("Half")), id);
    EXPECT_EQ(atlas.Find("Missing"), SpriteAtlas::NONE);
    const Sprite& sprite = atlas.Get(id);
    // Size and position describe the picture alone and leave out its padding.
    EXPECT_EQ(sprite.width, 8);
    EXPECT_EQ(sprite.height, 6);
    const PixelImage& page = atlas.PageImage(sprite.page);
    const uint8_t* inside = page.Pixel(sprite.x, sprite.y);
    // Full red at alpha 128 is stored as 255 * 128 / 255 = 128, while alpha itself is unchanged.
    EXPECT_EQ(inside[0], 128); // premultiplied
    EXPECT_EQ(inside[3], 128);
    // The edge repeats into the padding so filtering never reads a neighbour.
    const uint8_t* pad = page.Pixel(sprite.x - SpriteAtlas::PADDING, sprite.y + sprite.height + 1);
    EXPECT_EQ(pad[0], 128);
    EXPECT_EQ(pad[3], 128);
    // An unknown id falls back to the white sprite. Comparing addresses shows it is that very
    // entry and not an equal copy.
    EXPECT_EQ(&atlas.Get(999999), &atlas.Get(SpriteAtlas::WHITE));

    // Many sprites: none overlap, the page grows instead.
    uint64_t version = atlas.PageVersion(0);
    // Forty sprites of 100 by 90 cover 360,000 pixels, more than the 262,144 of a 512 square page,
    // so growth is forced.
    for (int i = 0; i < 40; ++i)
        ASSERT_NE(atlas.Add(fmt::format("S{}", i), PixelImage(100, 90, 0x00FF00FFu)), SpriteAtlas::NONE);
    EXPECT_GT(atlas.PageVersion(0), version);
    EXPECT_GT(atlas.PageImage(0).Width(), 512);
    for (int i = 0; i < 40; ++i) {
        const Sprite& a = atlas.Get(atlas.Find(fmt::format("S{}", i)));
        for (int j = i + 1; j < 40; ++j) {
            const Sprite& b = atlas.Get(atlas.Find(fmt::format("S{}", j)));
            // A pair is apart if it is on different pages, or if one axis leaves at least the
            // padding between them. Less than that would let one sprite's repeated edge run into
            // its neighbour.
            bool apart = a.page != b.page || a.x + a.width + SpriteAtlas::PADDING <= b.x ||
                         b.x + b.width + SpriteAtlas::PADDING <= a.x ||
                         a.y + a.height + SpriteAtlas::PADDING <= b.y ||
                         b.y + b.height + SpriteAtlas::PADDING <= a.y;
            ASSERT_TRUE(apart) << i << " " << j;
        }
    }
}

// A full page grows by rows before it doubles its width, so a set just over a square page does not
// take one four times its size; every sprite stays inside the page it is on.
TEST(SpriteAtlas, AFullPageGrowsByRowsBeforeItDoublesItsWidth) {
    SpriteAtlas atlas;
    // Nine sprites of 240 by 150 need 324,000 pixels, just over a 512 square page but well under a
    // 1024 square one.
    for (int i = 0; i < 9; ++i)
        ASSERT_NE(atlas.Add(fmt::format("Wide{}", i), PixelImage(240, 150, 0x00FF00FFu)), SpriteAtlas::NONE);
    ASSERT_EQ(atlas.PageCount(), 1);
    const Vector2Int size = atlas.PageSize(0);
    EXPECT_EQ(size.x, 1024);
    EXPECT_LT(size.y, size.x);
    EXPECT_EQ(size, Vector2Int(atlas.PageImage(0).Width(), atlas.PageImage(0).Height()));
    for (int i = 0; i < 9; ++i) {
        const Sprite& sprite = atlas.Get(atlas.Find(fmt::format("Wide{}", i)));
        // The padding on the far sides must fit inside the page as well, not just the picture.
        EXPECT_LE(sprite.x + sprite.width + SpriteAtlas::PADDING, size.x);
        EXPECT_LE(sprite.y + sprite.height + SpriteAtlas::PADDING, size.y);
        EXPECT_EQ(atlas.PageImage(0).Pixel(sprite.x, sprite.y)[1], 0xFF) << "copied with the page as it grew";
    }
}

TEST(SpriteAtlas, ReleasedPixelsKeepEverySpriteInPlaceAndALaterSpriteGetsAPageOfItsOwn) {
    SpriteAtlas atlas;
    const SpriteId half = atlas.Add("Half", PixelImage(8, 6, 0xFF000080u));
    // Copied by value, so the old position can still be compared after the atlas has changed.
    const Sprite before = atlas.Get(half);
    const Vector2Int size = atlas.PageSize(before.page);
    const uint64_t version = atlas.PageVersion(before.page);
    EXPECT_EQ(size, Vector2Int(atlas.PageImage(before.page).Width(), atlas.PageImage(before.page).Height()));
    // Only the pixel memory is given up. Sizes, versions and sprite positions stay, because
    // drawing from a texture that is already uploaded needs them.
    atlas.ReleasePixels();
    EXPECT_TRUE(atlas.PageImage(before.page).Empty());
    EXPECT_EQ(atlas.PageSize(before.page), size) << "texture coordinates still divide by the page size";
    EXPECT_EQ(atlas.PageVersion(before.page), version) << "the uploaded texture stays valid";
    EXPECT_EQ(atlas.Get(atlas.Find("Half")).x, before.x);
    EXPECT_EQ(atlas.Get(atlas.Find("Half")).y, before.y);

    const SpriteId late = atlas.Add("Late", PixelImage(4, 4, 0x00FF00FFu));
    ASSERT_NE(late, SpriteAtlas::NONE);
    const Sprite& added = atlas.Get(late);
    // The released page no longer has pixels to draw into, so the new sprite must go to a page
    // that still does.
    EXPECT_NE(added.page, before.page);
    ASSERT_FALSE(atlas.PageImage(added.page).Empty());
    EXPECT_EQ(atlas.PageImage(added.page).Pixel(added.x, added.y)[1], 255);
}
