#pragma once
// What the GL tests share: a window with an OpenGL 3.3 context and the renderer started on it,
// opened once per test suite (GLSuite), and pixel reads of what was drawn. GL tests need a display
// (run them under xvfb-run); without one they skip, saying why.
#include "engine/gfx/Font.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/gfx/gl/GLRenderer.h"
#include "engine/platform/window/Window.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SpriteFolder.h"
#include "engine/scene/AssetPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <filesystem>
#include <memory>
#include <string>

namespace TestSupport {

// Opens the window at one pixel per screen unit; false, with the reason in why, without a display.
inline bool OpenWindow(Engine::Window& window, Engine::WindowSettings settings, std::string& why) {
    settings.highDpi = false;
    if (window.Create(settings))
        return true;
    why = "SDL could not open an OpenGL 3.3 window (no display?)";
    return false;
}

struct GLSurface {
    // Null, with the reason in why, when no window opens or the renderer does not start on it.
    static std::unique_ptr<GLSurface> Open(const Engine::WindowSettings& settings, std::string& why) {
        auto surface = std::make_unique<GLSurface>();
        if (!OpenWindow(surface->window, settings, why))
            return nullptr;
        if (!surface->renderer.Initialize()) {
            why = "the GL renderer did not start on this context";
            return nullptr;
        }
        return surface;
    }

    // The default font and every sprite folder of the asset roots, for suites that draw text and
    // sprites.
    void LoadFontAndSprites(bool boldFont) {
        Engine::FontLibrary::LoadDefault(font, boldFont);
        for (const auto& root : Engine::AssetPaths::Roots())
            if (std::filesystem::is_directory(root / "Sprites"))
                Engine::LoadSpriteFolder(sprites, (root / "Sprites").string());
    }

    Engine::Window window;
    // Declared after the window, so it goes first, while its context still exists.
    Engine::GLRenderer renderer;
    Engine::Font font;
    Engine::SpriteAtlas sprites;
};

// The fixture of a suite whose tests draw on one window, opened before its first test and closed
// after its last. Suite (the derived fixture) may hide SuiteWindow() and BOLD_TEXT (the default
// font's weight) with its own. A test skips, saying why, when the window or the renderer does not
// start; a suite sets up what its tests share in SetUpGL and takes it down in TearDownGL.
template <class Suite, class Base = ::testing::Test> class GLSuite : public Base {
public:
    static Engine::WindowSettings SuiteWindow() {
        Engine::WindowSettings settings;
        settings.title = "blocktown render test";
        settings.width = 480;
        settings.height = 800;
        return settings;
    }
    static constexpr bool BOLD_TEXT = false;

protected:
    static void SetUpTestSuite() {
        s_GL = GLSurface::Open(Suite::SuiteWindow(), s_Reason);
        if (!s_GL)
            return;
        s_GL->LoadFontAndSprites(Suite::BOLD_TEXT);
        s_Font = &s_GL->font;
        s_Sprites = &s_GL->sprites;
    }
    static void TearDownTestSuite() {
        s_GL.reset();
        s_Font = nullptr;
        s_Sprites = nullptr;
    }
    void SetUp() override {
        if (!s_GL)
            GTEST_SKIP() << s_Reason;
        s_GL->window.MakeCurrent();
        m_Size = s_GL->window.DrawableSize();
        SetUpGL();
    }
    void TearDown() override {
        if (s_GL)
            TearDownGL();
    }
    // What a suite sets up for each test once its window is current, and takes down after it.
    virtual void SetUpGL() {}
    virtual void TearDownGL() {}

    // Builds programs from source on the suite's context, as the renderer does without a cache.
    static Engine::ProgramCache SourcePrograms() {
        Engine::ProgramCache programs;
        programs.Configure(s_GL->renderer.IsOpenGLES(), false, "");
        return programs;
    }

    Engine::Vector2 Viewport() const { return Engine::Vector2(m_Size); }

    static inline std::unique_ptr<GLSurface> s_GL;
    static inline Engine::Font* s_Font = nullptr;
    static inline Engine::SpriteAtlas* s_Sprites = nullptr;
    static inline std::string s_Reason;
    Engine::Vector2Int m_Size{0, 0};
};

struct Pixel {
    float r = 0, g = 0, b = 0;
    // The largest channel difference: how far apart two colours look.
    float DistanceTo(const Pixel& o) const {
        return std::max({std::fabs(r - o.r), std::fabs(g - o.g), std::fabs(b - o.b)});
    }
    float Luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

// Screen points have their origin at the bottom left; the image's rows run top to bottom.
inline Pixel At(const Engine::PixelImage& image, int x, int yFromBottom) {
    const int px = std::clamp(x, 0, image.Width() - 1);
    const int py = std::clamp(image.Height() - 1 - yFromBottom, 0, image.Height() - 1);
    const uint8_t* p = image.Pixel(px, py);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

// What a framebuffer holds (0: the window's back buffer), top row first.
inline Engine::PixelImage ReadFramebuffer(unsigned framebuffer, Engine::Vector2Int size) {
    Engine::PixelImage image;
    image.Resize(size.x, size.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (framebuffer == 0)
        glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    image.FlipVertically();
    return image;
}

// The average of a small square, so one edge pixel does not decide a check.
inline Pixel Around(const Engine::PixelImage& image, Engine::Vector2 centre, int radius = 2) {
    Pixel sum;
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const Pixel p = At(image, static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy);
            sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b};
            ++n;
        }
    const float k = 1.0f / static_cast<float>(n);
    return {sum.r * k, sum.g * k, sum.b * k};
}

} // namespace TestSupport
