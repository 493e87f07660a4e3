// Draws real frames through OpenGL and checks the pixels. Needs a display: run under
// xvfb-run -a -s "-screen 0 1280x1280x24". Without one the tests skip.
#include "engine/gfx/gl/GLRenderer.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/RenderFrame.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/gfx/TextLayout.h"
#include "engine/platform/window/Window.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SpriteFolder.h"
#include "support/GLTest.h"
#include "support/TempAssets.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;

namespace {

using TestSupport::Around;
using TestSupport::At;
using TestSupport::Pixel;

// The product applies to a point from right to left: scale first, then rotation, then translation.
// Another order would stretch the offset or skew the turned shape.
Matrix4 Trs(Vector3 position, Vector3 scale, Quaternion rotation = Math::Identity()) {
    return glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(rotation) *
           glm::scale(Matrix4(1.0f), scale);
}

const Color RED{0.95f, 0.36f, 0.36f, 1.0f};
const Color BLUE{0.42f, 0.6f, 0.96f, 1.0f};
const Color YELLOW{1.0f, 0.86f, 0.45f, 1.0f};
const Color UI_GREEN{0.2f, 0.7f, 0.4f, 1.0f};
// These are box centres. A box one unit high at y 0.5 therefore rests on the ground at y 0, and so
// does the column, 3 high at y 1.5.
const Vector3 RED_BOX{0.0f, 0.5f, 0.0f};
const Vector3 COLUMN{1.5f, 1.5f, 1.0f}; // 0.8 x 3 x 0.8: its shadow falls back and to the right
// A hand-picked ground point that depends on the column's place and size and on the default sun
// direction. If one of those changes, this point must be chosen again or the shadow tests sample
// lit ground.
const Vector3 IN_COLUMN_SHADOW{2.55f, 0.0f, 1.75f};
const Vector3 OPEN_GROUND{-1.0f, 0.0f, -1.5f};
const Vector3 BLUE_BOX{-1.8f, 0.5f, 0.3f};

// On the suites' usual 480x800 window.
class GLRendererTest : public TestSupport::GLSuite<GLRendererTest> {
public:
    static constexpr bool BOLD_TEXT = true;

protected:
    // Builds the scene that most of the pixel tests start from. The order of the meshes is part of
    // its contract, since tests reach them by index: 0 is the ground, 1 the red box, 2 the column.
    static RenderFrame Scene() {
        RenderFrame frame;
        frame.sprites = s_Sprites;
        frame.camera.position = {0.0f, 7.5f, -9.0f};
        frame.camera.rotation = Math::LookRotation(Vector3(0.0f, 0.5f, 0.8f) - frame.camera.position);
        frame.camera.fieldOfView = 45.0f;
        frame.environment.shadows.center = {0.0f, 0.0f, 1.0f};
        frame.environment.shadows.radius = 9.0f;
        frame.environment.fogStart = 18.0f;
        frame.environment.fogEnd = 40.0f;

        MeshInstance ground;
        ground.mesh = MeshKind::Plane;
        ground.model = Trs({0, 0, 0}, {60, 1, 60});
        ground.color = {0.80f, 0.92f, 0.78f, 1.0f};
        ground.castShadows = false;
        frame.meshes.push_back(ground);
        const auto box = [&](Vector3 position, Vector3 scale, Color color, float yaw = 0.0f) {
            MeshInstance m;
            m.mesh = MeshKind::RoundedCube;
            m.model = Trs(position, scale, Math::Euler(0, yaw, 0));
            m.color = color;
            frame.meshes.push_back(m);
        };
        box(RED_BOX, {1, 1, 1}, RED);
        box(COLUMN, {0.8f, 3.0f, 0.8f}, YELLOW);
        box(BLUE_BOX, {1, 1, 1}, BLUE, 20.0f);
        const Color stack[] = {{0.75f, 0.62f, 0.95f, 1}, {0.55f, 0.88f, 0.78f, 1}, {1.0f, 0.7f, 0.8f, 1}};
        // The cubes are 0.7 high with centres at 0.35, 1.05 and 1.75, so they touch without
        // overlapping. They are turned by 0, 15 and 30 degrees.
        for (int i = 0; i < 3; ++i)
            box({-1.2f, 0.35f + 0.7f * static_cast<float>(i), 3.2f}, {0.7f, 0.7f, 0.7f}, stack[i], 15.0f * i);

        WorldSprite frameSprite;
        // Falls back to the plain white sprite when the named one is not loaded, so the scene can
        // be drawn without the generated artwork.
        frameSprite.sprite =
            s_Sprites->Find("Frame") != SpriteAtlas::NONE ? s_Sprites->Find("Frame") : SpriteAtlas::WHITE;
        // Turned to lie flat and raised by 0.01, because at exactly the ground's height the two
        // surfaces would compete in the depth test and flicker.
        frameSprite.model = Trs({0, 0.01f, 0}, {2.0f, 2.0f, 1.0f}, Math::Euler(90, 0, 0));
        frameSprite.color = {1.0f, 1.0f, 1.0f, 0.9f};
        frame.worldSprites.push_back(frameSprite);

        WorldSprite gauge;
        gauge.sprite =
            s_Sprites->Find("Gauge") != SpriteAtlas::NONE ? s_Sprites->Find("Gauge") : SpriteAtlas::WHITE;
        gauge.model = Trs(RED_BOX + Vector3(0.0f, 1.2f, 0.0f), {0.8f, 0.8f, 1.0f});
        gauge.billboard = true;
        gauge.fill = FillMethod::Radial;
        gauge.fillAmount = 0.65f;
        gauge.color = {1.0f, 0.55f, 0.45f, 1.0f};
        frame.worldSprites.push_back(gauge);

        // Spreads 24 particles in a ring of radius 0.7, from 1.8 to 2.0 above the column's centre,
        // which is 0.3 to 0.5 above its top. A test compares the renderer's particle count with
        // this number.
        for (int i = 0; i < 24; ++i) {
            Particle p;
            float a = static_cast<float>(i) * 0.9f;
            p.position = COLUMN + Vector3(std::cos(a) * 0.7f, 1.8f + 0.05f * static_cast<float>(i % 5),
                                          std::sin(a) * 0.7f);
            p.size = 0.25f + 0.02f * static_cast<float>(i % 4);
            p.color = {1.0f, 0.9f, 0.5f, 0.8f};
            p.additive = true;
            frame.particles.push_back(p);
        }
        return frame;
    }

    // Renders with the suite's shared renderer and returns the picture. The pixels are read before
    // the swap, because the back buffer's contents are undefined once it has been presented. The
    // renderer's statistics afterwards describe this frame until the next one is drawn.
    PixelImage Draw(const RenderFrame& frame) {
        s_GL->renderer.Render(frame, m_Size);
        PixelImage image;
        EXPECT_TRUE(s_GL->renderer.ReadPixels(image));
        s_GL->window.SwapBuffers();
        return image;
    }
};

} // namespace

TEST_F(GLRendererTest, DrawsTheSceneWithBoxesTextAndUi) {
    RenderFrame frame = Scene();
    const float w = static_cast<float>(m_Size.x), h = static_cast<float>(m_Size.y);

    TextLayout title, label;
    TextSettings titleSettings;
    titleSettings.size = 40.0f;
    titleSettings.alignment = TextAlignment::Center;
    titleSettings.wrapWidth = w - 60.0f;
    titleSettings.color = {0.32f, 0.27f, 0.36f, 1.0f};
    title.Build(*s_Font, "ステージ 1 <sprite name=\"BlockIcon\"><color=#E8666E>24</color>", titleSettings);
    TextSettings labelSettings;
    labelSettings.size = 40.0f;
    label.Build(*s_Font, "ブロック 12", labelSettings);

    WorldText worldLabel;
    // The frame holds a pointer to the layout rather than a copy, so the layout must stay alive
    // and unchanged until the frame has been drawn.
    worldLabel.layout = &label;
    worldLabel.font = s_Font;
    worldLabel.model = Trs(BLUE_BOX + Vector3(0.0f, 1.1f, 0.0f), {1, 1, 1});
    worldLabel.billboard = true;
    worldLabel.outlineWidth = 5.0f;
    worldLabel.outlineColor = {0.3f, 0.25f, 0.4f, 1.0f};
    frame.worldTexts.push_back(worldLabel);

    const SpriteId button = s_Sprites->Find("Button");
    UiItem panel = UiItem::Quad({30.0f, h - 130.0f, w - 60.0f, 100.0f},
                                button != SpriteAtlas::NONE ? button : SpriteAtlas::WHITE, Color::White());
    panel.sliced = true;
    frame.ui.push_back(panel);
    // The text position is the top of its block, with y growing upwards. The panel's middle is at
    // h - 130 + 50, and adding half the text height centres the title on it. For h = 800 and a
    // title 40 high that gives 720 + 20 = 740.
    frame.ui.push_back(UiItem::Text(
        title, *s_Font, {30.0f + 0.0f, h - 130.0f + 50.0f + title.Size().y * 0.5f}, Color::White()));
    TextLayout sizes;
    TextSettings sizesSettings;
    sizesSettings.size = 16.0f;
    sizesSettings.wrapWidth = w - 40.0f;
    sizesSettings.color = {0.25f, 0.22f, 0.3f, 1.0f};
    sizes.Build(*s_Font,
                "16px: The quick brown fox jumps over the lazy dog. すばやい茶色の狐\n"
                "<size=20>20px: Blocks 0123456789 ブロック</size>\n"
                "<size=28><color=#4A7BD8>28px</color> 建物を完成させよう！</size>",
                sizesSettings);
    // The backing is 20 taller than the text and starts at y 84, while the text's top is at 94
    // plus its height. That leaves a margin of 10 above and below.
    frame.ui.push_back(
        UiItem::Quad({12, 84, w - 24, sizes.Size().y + 20}, SpriteAtlas::WHITE, {1, 1, 1, 0.85f}));
    frame.ui.push_back(UiItem::Text(sizes, *s_Font, {20, 94 + sizes.Size().y}, Color::White()));
    frame.ui.push_back(UiItem::Quad({16, 16, 64, 64}, SpriteAtlas::WHITE, UI_GREEN));
    for (int d = 0; d < 10; ++d) {
        SpriteId digit = s_Sprites->Find("Digit" + std::to_string(d));
        // A missing digit is left out instead of being replaced by a white block, as no check
        // below depends on the digits.
        if (digit != SpriteAtlas::NONE)
            frame.ui.push_back(UiItem::Quad({100.0f + 30.0f * static_cast<float>(d), 24, 26, 39}, digit,
                                            {0.35f, 0.3f, 0.45f, 1.0f}));
    }

    PixelImage image = Draw(frame);
    ASSERT_EQ(image.Width(), m_Size.x);
    ASSERT_EQ(image.Height(), m_Size.y);
    const std::string dir = ::testing::TempDir() + "blocktown_render";
    std::filesystem::create_directories(dir);
    const std::string shot = dir + "/scene.png";
    ASSERT_TRUE(s_GL->renderer.Screenshot(shot));
    // Loading the PNG again shows that the screenshot is a readable picture of the right size, not
    // just that a file was written.
    PixelImage reloaded;
    ASSERT_TRUE(reloaded.LoadPng(shot));
    EXPECT_EQ(reloaded.Width(), image.Width());
    std::printf("screenshot: %s\n", shot.c_str());

    // Not blank: the picture holds many different colours.
    float minLuma = 1.0f, maxLuma = 0.0f;
    for (int y = 0; y < image.Height(); y += 7)
        for (int x = 0; x < image.Width(); x += 7) {
            float l = At(image, x, y).Luma();
            minLuma = std::min(minLuma, l);
            maxLuma = std::max(maxLuma, l);
        }
    EXPECT_GT(maxLuma - minLuma, 0.4f);

    // The red box is red where the camera says it is.
    Vector3 front = frame.camera.WorldToScreen(RED_BOX + Vector3(0, 0, -0.5f), Viewport());
    EXPECT_GT(front.z, 0.0f);
    // Red is compared with the other channels as well as with a fixed level, so a pale or white
    // surface cannot pass for the box.
    Pixel red = Around(image, {front.x, front.y});
    EXPECT_GT(red.r, 0.5f);
    EXPECT_GT(red.r, red.g + 0.2f);
    EXPECT_GT(red.r, red.b + 0.2f);
    // Faces towards the camera are the ones drawn: the sunlit top shows above the front face.
    Vector3 top = frame.camera.WorldToScreen(RED_BOX + Vector3(0, 0.5f, 0), Viewport());
    EXPECT_GT(top.y, front.y + 10.0f);
    EXPECT_GT(Around(image, {top.x, top.y}).Luma(), red.Luma() + 0.05f);

    // +X shows on the right: the yellow column stands right of centre, the blue box left of it.
    int yellowRight = 0, yellowLeft = 0, blueRight = 0, blueLeft = 0;
    // Samples every second pixel in both directions and sorts by rough colour. The factor of four
    // tolerates stray pixels of a similar colour on the wrong side, and the added 20 makes a
    // picture without the colour fail, since 0 is not greater than 20.
    for (int y = 0; y < image.Height(); y += 2)
        for (int x = 0; x < image.Width(); x += 2) {
            Pixel p = At(image, x, y);
            bool right = x > image.Width() / 2;
            if (p.r > 0.7f && p.g > 0.6f && p.b < 0.45f)
                (right ? yellowRight : yellowLeft)++;
            if (p.b > 0.6f && p.b > p.r + 0.25f)
                (right ? blueRight : blueLeft)++;
        }
    EXPECT_GT(yellowRight, 4 * yellowLeft + 20);
    EXPECT_GT(blueLeft, 4 * blueRight + 20);

    // The column's shadow darkens the ground.
    Vector3 shaded = frame.camera.WorldToScreen(IN_COLUMN_SHADOW, Viewport());
    Vector3 open = frame.camera.WorldToScreen(OPEN_GROUND, Viewport());
    // Compares two spots of the same ground in one picture, so the overall brightness matters
    // little. The shaded spot must be at least 15 percent darker.
    EXPECT_LT(Around(image, {shaded.x, shaded.y}).Luma(), 0.85f * Around(image, {open.x, open.y}).Luma());

    // UI pixels count from the bottom-left corner.
    Pixel green = Around(image, {40, 40});
    EXPECT_NEAR(green.r, UI_GREEN.r, 0.02f);
    EXPECT_NEAR(green.g, UI_GREEN.g, 0.02f);
    EXPECT_NEAR(green.b, UI_GREEN.b, 0.02f);

    // The title draws dark glyphs onto the white panel.
    int dark = 0;
    // Stays 5 pixels inside the panel's top and bottom and 10 inside its sides, so what is counted
    // as dark comes from the glyphs and not from the scene behind.
    for (float y = h - 125.0f; y < h - 35.0f; y += 1.0f)
        for (float x = 40.0f; x < w - 40.0f; x += 1.0f)
            dark += At(image, x, y).Luma() < 0.5f ? 1 : 0;
    EXPECT_GT(dark, 300);
    EXPECT_EQ(s_GL->renderer.Stats().particles, 24);
}

TEST_F(GLRendererTest, SpritesDrawTheSameOnceTheAtlasLetsGoOfItsPixels) {
    // A separate atlas, because the test releases its pixels and adds to it. Doing that to the
    // suite's shared sprites would affect the other tests.
    SpriteAtlas atlas;
    const std::string generated = BLOCKTOWN_GENERATED_ASSETS "/Sprites";
    if (std::filesystem::is_directory(generated))
        LoadSpriteFolder(atlas, generated);
    const SpriteId square = atlas.Add("Square", PixelImage(24, 24, 0x30C050FFu));
    RenderFrame frame = Scene();
    frame.sprites = &atlas;
    frame.ui.push_back(UiItem::Quad({40, 40, 120, 120}, square, Color::White()));
    // Being held means that the atlas is on the graphics card in its present state. Sprites are
    // uploaded while a frame is drawn, so the answer changes with the first Draw and not when the
    // atlas is filled.
    EXPECT_FALSE(s_GL->renderer.HoldsSprites(atlas));
    const PixelImage before = Draw(frame);
    EXPECT_TRUE(s_GL->renderer.HoldsSprites(atlas));
    // From here the second picture can come only from the texture already uploaded. An attempt to
    // upload again would find no pixels to send.
    atlas.ReleasePixels();
    EXPECT_TRUE(s_GL->renderer.HoldsSprites(atlas));
    const PixelImage after = Draw(frame);
    ASSERT_EQ(before.Width(), after.Width());
    // Compares the two pictures byte for byte, at four bytes per pixel. The frame is unchanged
    // between the draws, so no tolerance is needed.
    EXPECT_EQ(std::memcmp(before.Pixels(), after.Pixels(),
                          static_cast<size_t>(before.Width()) * before.Height() * 4),
              0);
    // The square covers 40 to 160, so 80 is inside it. Its green of 0xC0 is 192 of 255, about
    // 0.75. This rules out two pictures that match because both lack the sprite.
    EXPECT_GT(At(after, 80, 80).g, 0.6f) << "the square, drawn from the kept texture";
    atlas.Add("Late", PixelImage(4, 4, 0xFFFFFFFFu));
    EXPECT_FALSE(s_GL->renderer.HoldsSprites(atlas)) << "a new page is not uploaded yet";
}

TEST_F(GLRendererTest, ShadowsDarkenTheGroundOnlyWhenEnabled) {
    RenderFrame frame = Scene();
    // The particles are additive and hang around the column, so they could brighten the very
    // pixels being compared.
    frame.particles.clear();
    // Both points are projected once and used for all the pictures, which holds because the camera
    // does not move in this test.
    Vector3 shaded = frame.camera.WorldToScreen(IN_COLUMN_SHADOW, Viewport());
    Vector3 open = frame.camera.WorldToScreen(OPEN_GROUND, Viewport());

    PixelImage withShadows = Draw(frame);
    float ratioOn =
        Around(withShadows, {shaded.x, shaded.y}).Luma() / Around(withShadows, {open.x, open.y}).Luma();
    frame.environment.shadows.enabled = false;
    PixelImage without = Draw(frame);
    float ratioOff = Around(without, {shaded.x, shaded.y}).Luma() / Around(without, {open.x, open.y}).Luma();
    // With shadows on, the shaded spot falls below 0.85 of the open one. With them off the two are
    // nearly equal, which proves that the darkening was the shadow and not a difference in the
    // ground's lighting.
    EXPECT_LT(ratioOn, 0.85f);
    EXPECT_GT(ratioOff, 0.95f);

    // A stronger shadow is a darker shadow.
    frame.environment.shadows.enabled = true;
    frame.environment.shadows.strength = 1.0f;
    PixelImage strong = Draw(frame);
    float ratioStrong = Around(strong, {shaded.x, shaded.y}).Luma() / Around(strong, {open.x, open.y}).Luma();
    // Compared with the ratio at the scene's own strength and not with a fixed level, so the
    // strength setting itself must have an effect.
    EXPECT_LT(ratioStrong, ratioOn - 0.05f);
}

TEST_F(GLRendererTest, FullFadeCoversEverything) {
    RenderFrame frame = Scene();
    TextLayout text;
    text.Build(*s_Font, "hidden", {});
    // The red square and the black text are UI, so the fade must be drawn after the UI as well as
    // after the scene to hide them.
    frame.ui.push_back(UiItem::Quad({0, 0, 200, 200}, SpriteAtlas::WHITE, Color::Red()));
    frame.ui.push_back(UiItem::Text(text, *s_Font, {10, 300}, Color::Black()));
    frame.fade = {0.2f, 0.3f, 0.4f, 1.0f};
    PixelImage image = Draw(frame);
    int off = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const uint8_t* p = image.Pixel(x, y);
            // The fade colour in bytes is 0.2 x 255 = 51, 0.3 x 255 = 76.5, rounded to 77, and 0.4
            // x 255 = 102. One step either way is allowed for rounding.
            off += (std::abs(p[0] - 51) > 1 || std::abs(p[1] - 77) > 1 || std::abs(p[2] - 102) > 1) ? 1 : 0;
        }
    EXPECT_EQ(off, 0);

    // Half a fade lets half the scene through.
    frame.fade.a = 0.5f;
    // This point lies in the red square. Half of red 1.0 plus half of the fade's 0.2 gives 0.6,
    // and green is half of 0.3, or 0.15, as the square has none.
    Pixel half = Around(Draw(frame), {100, 100});
    EXPECT_NEAR(half.r, 0.5f * 1.0f + 0.5f * 0.2f, 0.03f);
    EXPECT_NEAR(half.g, 0.5f * 0.3f, 0.03f);
}

TEST_F(GLRendererTest, OneDrawPerMeshAndMaterialBatch) {
    RenderFrame frame;
    frame.camera.position = {0.0f, 15.0f, -10.0f};
    frame.camera.rotation = Math::LookRotation(Vector3(-0.5f, 0.0f, 4.5f) - frame.camera.position);
    // Shadows are off at first so that the shadow pass does not add to the draw count.
    frame.environment.shadows.enabled = false;
    // Lays out a 10 by 10 grid with x from -5 to 4 and z from 0 to 9. The camera looks at its
    // middle, because a box out of view would be culled and lower the instance count.
    for (int i = 0; i < 100; ++i) {
        MeshInstance m;
        m.mesh = MeshKind::RoundedCube;
        m.model =
            Trs({static_cast<float>(i % 10) - 5.0f, 0.5f, static_cast<float>(i / 10)}, {0.9f, 0.9f, 0.9f});
        m.color = {0.6f, 0.8f, 1.0f, 1.0f};
        frame.meshes.push_back(m);
    }
    Draw(frame);
    EXPECT_EQ(s_GL->renderer.Stats().drawCalls, 2); // background + one instanced draw
    EXPECT_EQ(s_GL->renderer.Stats().instances, 100);

    // Half the boxes change material, which splits the single batch into a lit and an unlit one.
    // With the background that makes three draws.
    for (int i = 0; i < 50; ++i)
        frame.meshes[static_cast<size_t>(i)].material = MeshMaterial::Unlit;
    Draw(frame);
    EXPECT_EQ(s_GL->renderer.Stats().drawCalls, 3);

    frame.environment.shadows.enabled = true;
    Draw(frame);
    EXPECT_EQ(s_GL->renderer.Stats().drawCalls, 4); // one shadow draw, two lit draws, background
    // Each box is counted twice, once in the shadow map and once in the view. The shadow pass
    // ignores the difference in material, which is why it stays a single draw.
    EXPECT_EQ(s_GL->renderer.Stats().triangles,
              2 * 100 * static_cast<int>(MeshData::RoundedCube().TriangleCount()));
}

TEST_F(GLRendererTest, UiFillsAndClipping) {
    RenderFrame frame;
    // A black background gives a red channel near zero wherever a fill or a clip leaves something
    // out, so the single threshold in isRed can tell the two apart.
    frame.environment.skyTop = frame.environment.skyBottom = Color::Black();
    UiItem radial = UiItem::Quad({100, 100, 200, 200}, SpriteAtlas::WHITE, Color::Red());
    radial.fill = FillMethod::Radial;
    radial.fillAmount = 0.25f; // twelve to three o'clock
    frame.ui.push_back(radial);
    UiItem horizontal = UiItem::Quad({100, 350, 200, 50}, SpriteAtlas::WHITE, Color::Red());
    horizontal.fill = FillMethod::Horizontal;
    // Half of the 200 wide bar is filled from the left, so red runs from 100 to 200. The probe at
    // 150 is inside and the one at 250 is not.
    horizontal.fillAmount = 0.5f;
    frame.ui.push_back(horizontal);
    UiItem clipped = UiItem::Quad({100, 450, 200, 50}, SpriteAtlas::WHITE, Color::Red());
    clipped.clip = true;
    // The clip rectangle ends at x 150, cutting a bar that reaches 300. The probe at 125 stays and
    // the one at 200 is cut away.
    clipped.clipRect = {0, 0, 150, 1000};
    frame.ui.push_back(clipped);
    UiItem turned = UiItem::Quad({300, 100, 100, 20}, SpriteAtlas::WHITE, Color::Red());
    // Standing upright, the bar covers x 340 to 360 and y 60 to 160. The probe at (350, 140) lies
    // outside the unturned bar and the one at (390, 110) inside it, so both fail if the rotation
    // is ignored.
    turned.rotation = 90.0f;
    frame.ui.push_back(turned);
    PixelImage image = Draw(frame);

    const auto isRed = [&](float x, float y) { return Around(image, {x, y}, 1).r > 0.8f; };
    EXPECT_TRUE(isRed(250, 250));  // top right quarter
    EXPECT_FALSE(isRed(150, 250)); // top left
    EXPECT_FALSE(isRed(250, 150)); // bottom right
    EXPECT_FALSE(isRed(150, 150));
    EXPECT_TRUE(isRed(150, 375));
    EXPECT_FALSE(isRed(250, 375));
    EXPECT_TRUE(isRed(125, 475));
    EXPECT_FALSE(isRed(200, 475));
    EXPECT_TRUE(isRed(350, 140)); // a 100x20 bar stood upright about its centre (350, 110)
    EXPECT_FALSE(isRed(390, 110));
}

// Flat ground under a low sun, seen as the game sees its town: no caster but the ground itself.
// Every tier must light it evenly: a face shadowing itself shows as bands of darker pixels.
TEST_F(GLRendererTest, FlatGroundUnderALowSunIsLitEvenlyInEveryTier) {
    RenderFrame frame;
    frame.camera.position = {0.0f, 14.0f, -12.0f};
    frame.camera.rotation = Math::LookRotation(Vector3(0.0f, 0.0f, 4.0f) - frame.camera.position);
    frame.environment.shadows.center = {0.0f, 0.0f, 4.0f};
    frame.environment.shadows.radius = 22.0f;
    MeshInstance ground;
    ground.mesh = MeshKind::Cube;
    // The slab is 0.2 thick and centred at -0.1, which puts its top at y 0. Unlike the plane in
    // the shared scene it is left as a shadow caster, so it can shadow itself.
    ground.model = Trs({0, -0.1f, 4}, {60, 0.2f, 60});
    ground.color = {0.93f, 0.87f, 0.78f, 1.0f};
    frame.meshes.push_back(ground);
    const Vector3 suns[] = {
        {0.55f, -1.0f, 0.38f}, {1.0f, -0.3f, 0.45f}, {-0.6f, -0.18f, 1.0f}, {1.0f, -0.12f, 0.2f}};
    for (QualityTier tier : QualityTiers()) {
        ASSERT_TRUE(s_GL->renderer.SetTier(tier));
        for (const Vector3& sun : suns) {
            SCOPED_TRACE(std::string(QualityTierName(tier)) + " tier, sun " + std::to_string(sun.x) + " " +
                         std::to_string(sun.y) + " " + std::to_string(sun.z));
            frame.environment.light.direction = sun;
            frame.environment.shadows.enabled = false;
            // The same view without shadows is the reference for each pixel. Shading that the
            // sun's angle causes appears in both pictures and is not mistaken for a false shadow.
            PixelImage unshadowed = Draw(frame);
            frame.environment.shadows.enabled = true;
            PixelImage shadowed = Draw(frame);
            float darkest = 1.0f, brightest = 0.0f;
            int darkened = 0, samples = 0;
            // Pixel rows count from the bottom, so this scans the lower 60 percent of the window
            // in steps of 7, staying 20 pixels away from the sides and the bottom.
            for (float y = 20.0f; y < static_cast<float>(m_Size.y) * 0.6f; y += 7.0f)
                for (float x = 20.0f; x < static_cast<float>(m_Size.x) - 20.0f; x += 7.0f) {
                    const float lit = At(shadowed, x, y).Luma(), open = At(unshadowed, x, y).Luma();
                    darkest = std::min(darkest, lit);
                    brightest = std::max(brightest, lit);
                    darkened += lit < open - 0.01f ? 1 : 0;
                    ++samples;
                }
            // Two separate checks: the spread finds banding within the shadowed picture, while the
            // count finds a darkening against the reference, even one that is uniform.
            EXPECT_LT(brightest - darkest, 0.03f);
            EXPECT_EQ(darkened, 0) << "of " << samples << " samples";
        }
    }
    // The renderer is shared by the suite, so the tier has to be put back for the tests that
    // follow.
    ASSERT_TRUE(s_GL->renderer.SetTier(QualityTier::High));
}

// What is outside the view is not drawn; what is outside the view but inside the sun's reach still
// casts its shadow into it; the shadow map is redrawn only when a caster or the sun's view moves.
TEST_F(GLRendererTest, CullsUnseenMeshesKeepsTheirShadowsAndRedrawsTheShadowMapOnlyOnChange) {
    RenderFrame frame = Scene();
    frame.particles.clear();
    frame.worldSprites.clear();
    const Vector3 shaded = frame.camera.WorldToScreen(IN_COLUMN_SHADOW, Viewport());
    const Vector3 open = frame.camera.WorldToScreen(OPEN_GROUND, Viewport());
    const auto ratio = [&](const PixelImage& image) {
        return Around(image, {shaded.x, shaded.y}).Luma() / Around(image, {open.x, open.y}).Luma();
    };
    PixelImage all = Draw(frame);
    EXPECT_TRUE(s_GL->renderer.Stats().shadowMapRedrawn);
    EXPECT_EQ(s_GL->renderer.Stats().culled, 0);

    // Far behind the camera: culled from the view, and beyond the sun's reach.
    MeshInstance behind = frame.meshes[1];
    behind.model = Trs({0, 0.5f, -60}, {1, 1, 1});
    frame.meshes.push_back(behind);
    PixelImage same = Draw(frame);
    EXPECT_EQ(s_GL->renderer.Stats().culled, 1);
    EXPECT_FALSE(s_GL->renderer.Stats().shadowMapRedrawn)
        << "an unseen mesh out of the sun's reach changed nothing";
    EXPECT_NEAR(ratio(same), ratio(all), 0.01f);

    // A box up in the air, out of a view looking down at the ground, still shades that ground.
    RenderFrame down;
    const Vector3 spot{2.0f, 0.0f, 1.0f};
    down.camera.position = spot + Vector3(0.0f, 1.5f, 0.0f);
    // The small z component keeps the view from being exactly vertical, where the direction is
    // parallel to the up axis and a look rotation has no defined roll.
    down.camera.rotation = Math::LookRotation(Vector3(0.0f, -1.0f, 0.02f));
    down.camera.fieldOfView = 30.0f;
    down.environment.shadows.center = spot;
    down.environment.shadows.radius = 6.0f;
    down.meshes.push_back(frame.meshes[0]); // the ground
    MeshInstance floating;
    floating.mesh = MeshKind::Cube;
    // Goes 3.5 units from the spot against the light's direction, so the sun ray through the box's
    // centre lands on the spot the camera is looking at.
    floating.model =
        Trs(spot - Math::Normalized(down.environment.light.direction) * 3.5f, {0.6f, 0.6f, 0.6f});
    down.meshes.push_back(floating);
    const Vector3 below = down.camera.WorldToScreen(spot, Viewport());
    PixelImage fromAbove = Draw(down);
    // The floating box is the culled one, which shows that it is really outside the view although
    // its shadow is expected inside.
    EXPECT_EQ(s_GL->renderer.Stats().culled, 1);
    down.environment.shadows.enabled = false;
    PixelImage unshadowed = Draw(down);
    EXPECT_LT(Around(fromAbove, {below.x, below.y}).Luma(),
              Around(unshadowed, {below.x, below.y}).Luma() - 0.05f);

    // Moving a caster redraws the map and moves its shadow.
    Draw(frame);
    Draw(frame);
    EXPECT_FALSE(s_GL->renderer.Stats().shadowMapRedrawn);
    // Moves the column 4 units to the left. The point that was in its shadow must then be about as
    // bright as open ground.
    frame.meshes[2].model = Trs(COLUMN + Vector3(-4.0f, 0.0f, 0.0f), {0.8f, 3.0f, 0.8f});
    PixelImage moved = Draw(frame);
    EXPECT_TRUE(s_GL->renderer.Stats().shadowMapRedrawn);
    EXPECT_GT(ratio(moved), 0.95f);
}

// Casters known from frame to frame that keep their place go into a map of their own, drawn once;
// a moving caster is drawn alone over a copy of it, and the shadows are the same as drawing all.
TEST_F(GLRendererTest, StillCastersAreDrawnOnceAndMovingOnesOverThem) {
    RenderFrame frame = Scene();
    frame.particles.clear();
    frame.worldSprites.clear();
    // Copied before the ids are given out, so this frame serves as the reference in which no
    // caster can be recognised from one frame to the next.
    RenderFrame unknown = frame; // no ids: every caster drawn every time
    for (size_t i = 0; i < frame.meshes.size(); ++i)
        frame.meshes[i].id = static_cast<uint32_t>(i + 1);
    // The shared scene has seven meshes and its ground does not cast shadows, which leaves six
    // casters.
    const int casters = static_cast<int>(frame.meshes.size()) - 1; // all but the ground
    const Vector3 shaded = frame.camera.WorldToScreen(IN_COLUMN_SHADOW, Viewport());
    const Vector3 open = frame.camera.WorldToScreen(OPEN_GROUND, Viewport());
    const auto luma = [&](const PixelImage& image, const Vector3& at) {
        return Around(image, {at.x, at.y}).Luma();
    };

    // A caster counts as still after it has kept its place for a number of frames. The statistics
    // describe the last draw, so the 31st has to be the very frame in which the casters enter the
    // still map. A different waiting time in the renderer needs a different count here.
    for (int i = 0; i < 31; ++i)
        Draw(frame);
    EXPECT_EQ(s_GL->renderer.Stats().shadowCasters, casters); // all standing still now, drawn once
    EXPECT_TRUE(s_GL->renderer.Stats().stillShadowMapRedrawn);
    Draw(frame);
    EXPECT_FALSE(s_GL->renderer.Stats().shadowMapRedrawn);

    // The red box starts to move: the still map is redrawn once without it; from then on only the
    // box is drawn, over that map.
    frame.meshes[1].model = Trs(RED_BOX + Vector3(0.0f, 0.0f, -0.15f), {1, 1, 1});
    Draw(frame);
    EXPECT_TRUE(s_GL->renderer.Stats().stillShadowMapRedrawn);
    // Offsets are taken from the box's starting place, so this is a second step of 0.15. The box
    // has already left the still map, which therefore stays valid.
    frame.meshes[1].model = Trs(RED_BOX + Vector3(0.0f, 0.0f, -0.3f), {1, 1, 1});
    PixelImage moving = Draw(frame);
    EXPECT_TRUE(s_GL->renderer.Stats().shadowMapRedrawn);
    EXPECT_FALSE(s_GL->renderer.Stats().stillShadowMapRedrawn);
    EXPECT_EQ(s_GL->renderer.Stats().shadowCasters, 1);
    // Gives the reference frame the same box position, so the two pictures differ only in how
    // their shadow maps were made.
    unknown.meshes[1].model = frame.meshes[1].model;
    PixelImage everything = Draw(unknown);
    EXPECT_NEAR(luma(moving, shaded), luma(everything, shaded), 0.01f);
    EXPECT_NEAR(luma(moving, open), luma(everything, open), 0.01f);
    // The column stands still, so its shadow must come through from the copied map. Without this
    // check, two pictures that both lack the shadow would agree.
    EXPECT_LT(luma(moving, shaded), luma(moving, open) * 0.85f);
}

// The lower tiers draw far rounded boxes plainly and keep near ones round; `high` keeps all.
TEST_F(GLRendererTest, LowerTiersDrawFarDetailWithPlainerMeshes) {
    RenderFrame frame;
    // With shadows off a mesh is counted once, for the view alone, so the triangle totals can be
    // added up directly.
    frame.environment.shadows.enabled = false;
    frame.camera.position = {0.0f, 1.0f, -3.0f};
    frame.camera.rotation = Math::Identity();
    MeshInstance near;
    near.mesh = MeshKind::RoundedCube;
    near.model = Trs({0, 1, 0}, {1, 1, 1});
    // A copy of the near box, so distance is the one difference. From the camera at z -3 the two
    // are 3 and 83 units away.
    MeshInstance far = near;
    far.model = Trs({0, 1, 80}, {1, 1, 1});
    frame.meshes = {near, far};
    // Both counts come from the mesh data, so the expected totals follow when a mesh is made finer
    // or coarser.
    const int rounded = static_cast<int>(MeshData::RoundedCube().TriangleCount());
    const int sharp = static_cast<int>(MeshData::Cube().TriangleCount());
    const struct {
        QualityTier tier;
        int triangles;
    } cases[] = {{QualityTier::High, 2 * rounded},
                 {QualityTier::Medium, rounded + sharp},
                 {QualityTier::Low, rounded + sharp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QualityTierName(c.tier));
        ASSERT_TRUE(s_GL->renderer.SetTier(c.tier));
        PixelImage image = Draw(frame);
        EXPECT_EQ(s_GL->renderer.Stats().triangles, c.triangles);
        // The far box is still drawn, only with another mesh. Dropping it would also save
        // triangles but would fail here.
        EXPECT_EQ(s_GL->renderer.Stats().instances, 2);
        EXPECT_GT(Around(image, Viewport() * 0.5f).r, 0.5f); // the near box fills the middle
        if (c.tier == QualityTier::Low)
            EXPECT_EQ(s_GL->renderer.MsaaSamples(), 0);
        else
            EXPECT_GT(s_GL->renderer.MsaaSamples(), 0);
    }
    ASSERT_TRUE(s_GL->renderer.SetTier(QualityTier::High));
}

// A multisampled tier blends the pixels a slanted edge crosses, and keeps as much of the shape as
// the single-sampled tier draws: the samples are averaged, not one of them taken.
TEST_F(GLRendererTest, MultisampledTiersBlendEdgePixelsAndKeepTheShape) {
    RenderFrame frame;
    frame.environment.shadows.enabled = false;
    frame.camera.position = {0.0f, 0.0f, -3.0f};
    frame.camera.rotation = Math::Identity();
    MeshInstance card;
    card.mesh = MeshKind::Plane;
    // The rightmost rotation applies first: -90 degrees about x stands the plane up to face the
    // camera, then 25 degrees about z slants its edges so that they cross pixels at varying
    // positions.
    card.model =
        Trs({0, 0, 0}, {1, 1, 1}, Math::Euler(0, 0, 25) * Math::Euler(-90, 0, 0)); // facing us, turned
    card.color = RED;
    card.castShadows = false;
    frame.meshes = {card};
    struct Edge {
        int blended = 0;   // pixels well between the card's colour and the sky's
        float covered = 0; // the card's share of the rows, in pixels
    };
    constexpr int ROWS = 16;
    const auto measure = [&](QualityTier tier) {
        // A lambda that returns a value cannot use the ASSERT macros, which return nothing from
        // the function they are in, so a failed tier switch is recorded and the measuring goes on.
        EXPECT_TRUE(s_GL->renderer.SetTier(tier));
        const PixelImage image = Draw(frame);
        Edge edge;
        for (int i = 0; i < ROWS; ++i) {
            // The 16 rows are 4 apart around the middle of the window. With a height of 800 they
            // run from 368 to 428.
            const int row = m_Size.y / 2 - 2 * ROWS + 4 * i;
            const Pixel inside = At(image, m_Size.x / 2, row);
            // The sky colour is taken from the same row near the right edge, so a background that
            // changes with height does not disturb the measurement.
            const Pixel sky = At(image, m_Size.x - 2, row);
            // The two colours have to differ clearly, because their squared distance is the
            // divisor used below.
            EXPECT_GT(inside.DistanceTo(sky), 0.2f);
            const Pixel d{inside.r - sky.r, inside.g - sky.g, inside.b - sky.b};
            const float spread = d.r * d.r + d.g * d.g + d.b * d.b;
            for (int x = 0; x < m_Size.x; ++x) {
                const Pixel p = At(image, x, row);
                // Projects the pixel's colour onto the line from sky to card, giving 0 for pure
                // sky and 1 for pure card. A pixel halfway between the two gives 0.5. Clamping
                // keeps small colour differences from pushing the covered sum past either end.
                const float t = std::clamp(
                    ((p.r - sky.r) * d.r + (p.g - sky.g) * d.g + (p.b - sky.b) * d.b) / spread, 0.0f, 1.0f);
                // The margins of 0.15 at both ends keep slight shading differences from being
                // counted as blended edges.
                edge.blended += t > 0.15f && t < 0.85f ? 1 : 0;
                edge.covered += t;
            }
        }
        return edge;
    };
    const Edge low = measure(QualityTier::Low);
    const Edge high = measure(QualityTier::High);
    ASSERT_TRUE(s_GL->renderer.SetTier(QualityTier::High));
    EXPECT_GT(s_GL->renderer.MsaaSamples(), 1);
    EXPECT_EQ(low.blended, 0);
    EXPECT_GE(high.blended, ROWS); // each row crosses the card's two slanted sides
    // With a window 480 wide this asks for more than 0.1 x 480 x 16 = 768 pixels, so that two
    // empty pictures cannot agree on the shape.
    EXPECT_GT(low.covered, 0.1f * static_cast<float>(m_Size.x * ROWS));
    // Averaging may shift the covered width by up to one pixel per row, 16 in total. Taking one of
    // the samples as the result would also leave no blended pixels.
    EXPECT_NEAR(high.covered, low.covered, 1.0f * ROWS);
}

// Built programs are kept in a folder and taken back on the next start; a cache file that is
// cut short, overwritten or from another build is logged, ignored and replaced, never trusted.
TEST_F(GLRendererTest, ProgramCacheIsReusedAndABrokenCacheFileIsIgnored) {
    // The process id keeps test runs going on at the same time out of each other's folders. What
    // an earlier run left under the same name is removed first, so the first start finds no cache.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("blocktown-program-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    RendererSettings settings = RendererSettings::ForTier(QualityTier::Low);
    settings.programCacheFolder = folder.string();
    const auto files = [&] {
        std::vector<std::filesystem::path> found;
        // With an error code a folder that does not exist gives an empty list instead of an
        // exception. The list is sorted below because directory order is unspecified and whole
        // lists are compared.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto drawsABox = [&](GLRenderer& renderer) {
        RenderFrame frame;
        MeshInstance box;
        box.mesh = MeshKind::RoundedCube;
        // The frame keeps its default camera, so this position is chosen to put the box in the
        // middle of that view.
        box.model = Trs({0, 6, -7}, {1, 1, 1});
        box.color = RED;
        frame.meshes.push_back(box);
        renderer.Render(frame, m_Size);
        PixelImage image;
        return renderer.ReadPixels(image) && Around(image, Viewport() * 0.5f).r > 0.6f;
    };
    {
        // The inner scope ends this renderer before the files are listed, so each block stands for
        // one complete start and stop of the program.
        GLRenderer renderer;
        ASSERT_TRUE(renderer.Initialize(settings));
        EXPECT_TRUE(drawsABox(renderer));
    }
    const std::vector<std::filesystem::path> cached = files();
    if (cached.empty())
        GTEST_SKIP() << "this driver offers no program binaries";
    const auto size = [](const std::filesystem::path& p) { return std::filesystem::file_size(p); };
    std::vector<std::uintmax_t> sizes;
    // The sizes are kept so that the files can be compared again after they have been damaged and
    // replaced.
    for (const auto& file : cached)
        sizes.push_back(size(file));
    {
        GLRenderer renderer; // from the cache
        ASSERT_TRUE(renderer.Initialize(settings));
        EXPECT_TRUE(drawsABox(renderer));
        EXPECT_EQ(files(), cached);
    }
    // Every way a file can go bad, one per cached program.
    const std::vector<std::function<void(const std::filesystem::path&)>> breakers = {
        [](const std::filesystem::path& p) { std::filesystem::resize_file(p, 10); },
        [](const std::filesystem::path& p) {
            // The beginning stays intact, but the length stored there no longer matches the
            // shortened file.
            std::filesystem::resize_file(p, std::filesystem::file_size(p) - 7);
        },
        [](const std::filesystem::path& p) {
            // Opening for both reading and writing keeps the existing contents. Opening for output
            // alone would empty the file, which is a different kind of damage.
            std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(40);
            f.write("garbage!garbage!", 16);
        },
        [](const std::filesystem::path& p) { std::ofstream(p, std::ios::trunc) << "not a program at all"; },
        [](const std::filesystem::path& p) {
            std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(8); // the key: as if built from other sources
            // Overwrites four of the key's eight bytes and leaves the rest of the file as it was.
            f.write("\xff\xff\xff\xff", 4);
        },
    };
    for (size_t i = 0; i < cached.size(); ++i)
        breakers[i % breakers.size()](cached[i]);
    {
        GLRenderer renderer;
        ASSERT_TRUE(renderer.Initialize(settings));
        EXPECT_TRUE(drawsABox(renderer));
    }
    // Each broken file was replaced by a good one.
    EXPECT_EQ(files(), cached);
    // The same programs are built again, so a replaced file returns to its earlier size. One left
    // cut short or overwritten by the short text would differ.
    for (size_t i = 0; i < cached.size(); ++i)
        EXPECT_EQ(size(cached[i]), sizes[i]) << cached[i];
    std::filesystem::remove_all(folder);
}

// A tier switched to while running builds its programs through the cache as the first one did.
TEST_F(GLRendererTest, ProgramCacheKeepsTheProgramsOfATierSwitchedTo) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("blocktown-program-tiers-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    RendererSettings settings = RendererSettings::ForTier(QualityTier::Low);
    settings.programCacheFolder = folder.string();
    const auto count = [&] {
        std::error_code error;
        // A folder that was not created counts as zero files, which the caller takes as a driver
        // without program binaries.
        return std::distance(fs::directory_iterator(folder, error), fs::directory_iterator());
    };
    GLRenderer renderer;
    ASSERT_TRUE(renderer.Initialize(settings));
    const auto started = count();
    if (started == 0) {
        fs::remove_all(folder);
        GTEST_SKIP() << "this driver offers no program binaries";
    }
    ASSERT_TRUE(renderer.SetTier(QualityTier::High));
    // The folder was given with the first tier's settings. Switching has to carry it over, or the
    // programs built afterwards would not be kept.
    EXPECT_EQ(renderer.Settings().programCacheFolder, folder.string());
    EXPECT_EQ(count(), started + 1) << "the high tier's mesh program";
    renderer.Shutdown();
    fs::remove_all(folder);
}

// What lies where the cache writes is never followed or waited for: a link or a FIFO at a
// temporary's old fixed name, or a link in place of the cache folder; the files are the player's.
TEST_F(GLRendererTest, ProgramCacheNeverFollowsALinkNorWaitsOnAFifo) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("blocktown-program-links-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path folder = root / "shaders";
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    // The contents of this file are the witness: a write that went through one of the links would
    // change them.
    std::ofstream(outside / "victim") << "untouched";
    RendererSettings settings = RendererSettings::ForTier(QualityTier::Low);
    settings.programCacheFolder = folder.string();
    const auto programs = [&] {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    };
    // With no mask in force, the permissions checked below have to be asked for by the code that
    // creates the folder and files. The usual mask is restored afterwards, as it belongs to the
    // whole process.
    const mode_t saved = ::umask(0);
    {
        GLRenderer renderer;
        ASSERT_TRUE(renderer.Initialize(settings));
    }
    ::umask(saved);
    const std::vector<fs::path> cached = programs();
    // Two files are needed, one to pair with a link and the other with a FIFO.
    if (cached.size() < 2) {
        fs::remove_all(root);
        GTEST_SKIP() << "this driver offers no program binaries";
    }
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    for (const fs::path& file : cached)
        EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write) << file;

    // Removing the cached program forces the next start to write it again, which brings the
    // planted name into play.
    fs::remove(cached[0]);
    fs::create_symlink(outside / "victim", cached[0].string() + ".tmp");
    fs::remove(cached[1]);
    // Opening a FIFO for writing normally blocks until someone reads from it, so a cache that used
    // this name would hang here rather than fail a check.
    ASSERT_EQ(::mkfifo((cached[1].string() + ".tmp").c_str(), 0600), 0);
    {
        GLRenderer renderer;
        ASSERT_TRUE(renderer.Initialize(settings));
    }
    EXPECT_EQ(TestSupport::ReadText(outside / "victim"), "untouched");
    // Asks about the entry itself without following links. An ordinary status would also report a
    // regular file for a link that points to one.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cached[0])));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cached[1])));

    // A link in place of the folder: nothing is kept, nothing is written elsewhere.
    fs::remove_all(folder);
    fs::create_directory_symlink(outside, folder);
    {
        GLRenderer renderer;
        ASSERT_TRUE(renderer.Initialize(settings));
    }
    // The one entry is the file put there at the start. A program written through the folder link
    // would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), {}), 1);
    fs::remove_all(root);
}

// The same shaders must build as GLSL ES 3.00 for a phone or browser port.
TEST(GLRendererES, ShadersBuildAndDrawOnOpenGLES) {
    // This test opens its own small window because it needs an OpenGL ES context, so it does not
    // use the suite's shared one. The window is declared before the renderer and therefore
    // outlives it.
    Window window;
    WindowSettings settings;
    settings.width = 160;
    settings.height = 240;
    settings.openGLES = true;
    // Keeps the drawable at 160 by 240 pixels, so that (80, 120) is its centre and (5, 5) lies
    // within the UI square.
    settings.highDpi = false;
    if (!window.Create(settings))
        GTEST_SKIP() << "no OpenGL ES 3.0 context on this display";
    GLRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    EXPECT_TRUE(renderer.IsOpenGLES());
    RenderFrame frame;
    MeshInstance box;
    box.mesh = MeshKind::Cube;
    box.color = Color::Red();
    box.model = Trs({0, 0.5f, 0}, {2, 2, 2});
    frame.meshes.push_back(box);
    frame.camera.position = {0, 1, -5};
    frame.ui.push_back(UiItem::Quad({0, 0, 20, 20}, SpriteAtlas::WHITE, Color::Black()));
    renderer.Render(frame, window.DrawableSize());
    PixelImage image;
    ASSERT_TRUE(renderer.ReadPixels(image));
    Pixel centre = At(image, 80, 120);
    EXPECT_GT(centre.r, centre.g + 0.2f);
    // The black square covers 20 pixels from the bottom-left corner, so this checks the UI shader,
    // while the centre pixel checks the mesh shader.
    EXPECT_LT(At(image, 5, 5).Luma(), 0.05f);
    // Releases the renderer's objects while the window and its context still exist.
    renderer.Shutdown();
}
