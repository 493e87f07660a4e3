// The overlay on a real window and GL context (under xvfb-run without a display).
#include "engine/debug/ImGuiLayer.h"
#include "engine/debug/ImGuiPanel.h"
#include "engine/debug/window/ImGuiWindow.h"
#include "engine/platform/window/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/GLTest.h"
#include "support/TestWorld.h"

#include <SDL.h>
#include <array>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <string>

using namespace Engine;
using Engine::Debug::ImGuiLayer;
using Engine::Debug::ImGuiPanel;
using Engine::Debug::StartOnWindow;

namespace {

// Adds a real window with a GL context to the test world. The window lives as long as one test,
// and pixels are read back from whatever that test drew.
class ImGuiLayerGLTest : public TestSupport::WorldTest {
protected:
    void SetUp() override {
        WindowSettings settings;
        settings.title = "blocktown overlay test";
        settings.width = 480;
        settings.height = 800;
        std::string why;
        // Without a usable display or context the test is skipped with the reason, not failed.
        // GoogleTest still runs TearDown after a skip, so TearDown must cope with a window that
        // did not open.
        if (!TestSupport::OpenWindow(m_Window, settings, why))
            GTEST_SKIP() << why;
    }
    void TearDown() override {
        // The world goes first because it holds the ImGuiLayer system, whose GL resources need the
        // window's context. This also covers a test that stopped at an ASSERT before its own
        // Shutdown().
        m_World.reset();
        m_Window.Destroy();
    }

    // The colour at a point given in window units from the top left.
    std::array<unsigned char, 4> PixelAt(Vector2 point) {
        const Vector2Int size = m_Window.DrawableSize();
        const float scale = m_Window.PixelScale();
        std::array<unsigned char, 4> rgba{};
        // GL counts rows from the bottom, so y is flipped after scaling to drawable pixels. With a
        // drawable height of 800 and scale 1, y = 100 reads row 800 - 1 - 100 = 699.
        glReadPixels(static_cast<GLint>(point.x * scale), size.y - 1 - static_cast<GLint>(point.y * scale), 1,
                     1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    Window m_Window;
};

} // namespace

TEST_F(ImGuiLayerGLTest, DrawsThePanelsControlsOverTheFrameAndLeavesTheRestAlone) {
    SceneObject* panel = SceneObject::Create("Panel");
    panel->AddComponent<ImGuiPanel>()->SetTitle("Debug");
    SceneObject* buttonObject = SceneObject::Create("Button", panel->GetTransform());
    buttonObject->AddComponent<UI::Button>();
    SceneObject* label = SceneObject::Create("Label", buttonObject->GetTransform());
    label->AddComponent<UI::Text>()->SetText("A wide debug button");

    ImGuiLayer& layer = World().GetSystem<ImGuiLayer>();
    // The layer needs both the native window and its context, which exist only after SetUp
    // succeeded.
    ASSERT_TRUE(StartOnWindow(layer, m_Window.NativeHandle(), m_Window.GLContext()));
    const Vector2Int size = m_Window.DrawableSize();
    // Each pass clears to black before the overlay draws, so what is read back comes from the last
    // pass alone and not from earlier layouts.
    for (int i = 0; i < 3; ++i) {
        glViewport(0, 0, size.x, size.y);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        layer.Draw();
    }
    glFinish();
    // Catches a GL error raised by the setup or by the draws before pixels are judged.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::optional<Rect> r = layer.DrawnRect(*buttonObject);
    ASSERT_TRUE(r.has_value());
    // ImGui's button colour, away from the label's glyphs: its left edge, half way down.
    const std::array<unsigned char, 4> button = PixelAt({r->x + 2.0f, r->center().y});
    EXPECT_GT(button[2], 60) << "the button's blue";
    const std::array<unsigned char, 4> playfield = PixelAt({400.0f, 700.0f});
    // The channels are promoted to int, so the sum cannot wrap round to zero. Alpha is left out
    // because the clear sets it to 1.
    EXPECT_EQ(playfield[0] + playfield[1] + playfield[2], 0) << "nothing drawn outside the panel";

    // Shut down while the context still exists, ahead of TearDown.
    layer.Shutdown();
    EXPECT_FALSE(layer.IsInitialized());
}
