// The overlay pass on a real context: screen quads land where they say with their sprites, world
// quads are depth tested. Needs a display (xvfb-run); without one the tests skip.
#include "engine/gfx/gl/OverlayPass.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/gfx/gl/GLRenderer.h"
#include "engine/gfx/gl/ProgramCache.h"
#include "engine/gfx/gl/TextureCache.h"
#include "support/GLTest.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

using TestSupport::Around;

// Draws straight into the window's framebuffer, so a test can read the pixels back with Shown and
// compare colours.
class OverlayPassTest : public TestSupport::GLSuite<OverlayPassTest> {
protected:
    void SetUpGL() override {
        m_Programs = SourcePrograms();
        ASSERT_TRUE(m_Pass.Create(m_Programs));
        m_Textures.Create(false);
        // Straight into the window, blended as the renderer blends its overlay.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, m_Size.x, m_Size.y);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        // Colours count as premultiplied by alpha: an opaque source replaces what is there, since
        // the destination is scaled by 1 - 1 = 0.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    // The world test ends with depth testing on and depth writes off, so both are put back here
    // along with blending.
    void TearDownGL() override {
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        m_Pass.Destroy();
        m_Textures.Destroy();
    }

    PixelImage Shown() const { return TestSupport::ReadFramebuffer(0, m_Size); }

    ProgramCache m_Programs;
    OverlayPass m_Pass;
    TextureCache m_Textures;
    RenderStats m_Stats;
};

} // namespace

// More quads than the first index pattern holds (1024): the pattern grows and the last is drawn.
TEST_F(OverlayPassTest, ScreenQuadsLandWhereTheySayWithTheirSprites) {
    SpriteAtlas atlas;
    const SpriteId green = atlas.Add("Green", PixelImage(8, 8, 0x30C050FFu));
    RenderFrame frame;
    frame.sprites = &atlas;
    frame.ui.push_back(UiItem::Quad({20, 20, 60, 60}, SpriteAtlas::WHITE, Color::Red()));
    frame.ui.push_back(UiItem::Quad({120, 20, 60, 60}, green, Color::White()));
    // These all lie on one 10 by 10 spot, away from the sampled points; they only push the blue
    // quad to index 1202.
    for (int i = 0; i < 1200; ++i)
        frame.ui.push_back(UiItem::Quad({20, 120, 10, 10}, SpriteAtlas::WHITE, Color::White()));
    frame.ui.push_back(UiItem::Quad({220, 20, 60, 60}, SpriteAtlas::WHITE, Color{0.0f, 0.0f, 1.0f, 1.0f}));
    // 1 red + 1 green + 1200 white + 1 blue = 1203 quads.
    ASSERT_EQ(m_Pass.Prepare(frame, Viewport()), 1203);
    m_Textures.Sync(&atlas);
    glDisable(GL_DEPTH_TEST);
    m_Pass.DrawScreen(m_Size, m_Textures, m_Stats);
    const PixelImage image = Shown();
    // Points share the quads' coordinates: x 20 with width 60 spans 20 to 80, so 50 is its middle,
    // and 100 falls in the gap before the next quad at 120.
    const struct {
        const char* what;
        Vector2 at;
        TestSupport::Pixel expected;
    } cases[] = {
        {"the red quad", {50, 50}, {1.0f, 0.0f, 0.0f}},
        {"the green sprite", {150, 50}, {0x30 / 255.0f, 0xC0 / 255.0f, 0x50 / 255.0f}},
        {"the last quad", {250, 50}, {0.0f, 0.0f, 1.0f}},
        {"between quads", {100, 50}, {0.0f, 0.0f, 0.0f}},
        {"above them", {150, 250}, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
        EXPECT_LT(Around(image, c.at).DistanceTo(c.expected), 0.02f) << c.what;
    EXPECT_GE(m_Stats.drawCalls, 1);
}

TEST_F(OverlayPassTest, WorldQuadsAreDepthTested) {
    RenderFrame frame;
    frame.camera.position = {0.0f, 0.0f, -3.0f};
    frame.camera.rotation = Math::Identity();
    WorldSprite card;
    card.color = Color::Red();
    frame.worldSprites.push_back(card);
    ASSERT_EQ(m_Pass.Prepare(frame, Viewport()), 1);
    const Matrix4 viewProjection =
        frame.camera.ViewProjection(static_cast<float>(m_Size.x) / static_cast<float>(m_Size.y));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    const Vector2 centre = Viewport() * 0.5f;
    // One Prepare serves both rounds. Depth 1 is the far end, so the card passes GL_LEQUAL; depth
    // 0 is the nearest, so the card fails and the black clear colour stays.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "behind something nearer" : "in the open");
        // glClear stores depth only while the mask is on; it goes off again so the card is tested
        // without writing its own depth.
        glDepthMask(GL_TRUE);
        glClearDepth(hidden ? 0.0 : 1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDepthMask(GL_FALSE);
        m_Pass.DrawWorld(viewProjection, m_Textures, m_Stats);
        EXPECT_NEAR(Around(Shown(), centre).r, hidden ? 0.0f : 1.0f, 0.02f);
    }
    // TearDownGL leaves the clear depth alone, so the usual far value is put back here.
    glClearDepth(1.0);
}
