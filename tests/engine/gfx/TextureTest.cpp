/*
 * Checks pixel storage on the CPU: size, format and clamping rules for textures, and copying
 * between textures and render targets. Row 0 is the bottom row, so images, which start at the top,
 * are turned over on the way in. The current render target is state shared by the whole program;
 * ReadPixels reads from it, and the tests that set it leave it null again.
 */
#include "engine/gfx/Texture.h"
#include "engine/core/Log.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/RenderTexture.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// The default tolerance is one step of an 8-bit channel, the most that storing a colour in a byte
// should cost. Callers that expect an exact copy pass a tighter one.
void ExpectColor(const Color& actual, const Color& expected, float eps = 1.0f / 255.0f) {
    EXPECT_NEAR(actual.r, expected.r, eps);
    EXPECT_NEAR(actual.g, expected.g, eps);
    EXPECT_NEAR(actual.b, expected.b, eps);
    EXPECT_NEAR(actual.a, expected.a, eps);
}

} // namespace

TEST(Texture, SizeFormatAndMipmaps) {
    Texture rgba(256, 64);
    EXPECT_EQ(rgba.Width(), 256);
    EXPECT_EQ(rgba.Height(), 64);
    // The chain halves the longer side down to 1: 256, 128 and so on to 1 is nine levels.
    EXPECT_EQ(rgba.MipmapCount(), 9);
    // The raw data holds the base level alone, without the smaller mipmaps.
    EXPECT_EQ(rgba.RawData().size(), 256u * 64 * 4);
    Texture rgb(5, 3, TextureFormat::RGB24, false);
    EXPECT_EQ(rgb.MipmapCount(), 1);
    EXPECT_EQ(rgb.BytesPerPixel(), 3);
    // Rows are packed tightly: 5 x 3 x 3 = 45 bytes, with no padding to a multiple of four.
    EXPECT_EQ(rgb.RawData().size(), 5u * 3 * 3);
    // Zero and negative sizes are raised to 1, so a texture has at least one pixel.
    Texture empty(0, -4);
    EXPECT_EQ(empty.Width(), 1);
    EXPECT_EQ(empty.Height(), 1);
}

// Reads outside the texture clamp to the edge, so (5, -3) gives pixel (1, 0), while writes outside
// are ignored.
TEST(Texture, PixelsRoundTripAndClamp) {
    Texture rgba(2, 2);
    rgba.SetPixel(1, 0, {1.0f, 0.5f, 0.0f, 0.25f});
    ExpectColor(rgba.GetPixel(1, 0), {1.0f, 0.5f, 0.0f, 0.25f});
    ExpectColor(rgba.GetPixel(5, -3), {1.0f, 0.5f, 0.0f, 0.25f}); // the nearest edge pixel
    rgba.SetPixel(7, 7, Color::White());                          // outside: nothing
    ExpectColor(rgba.GetPixel(1, 1), Color::Clear());

    Texture rgb(1, 1, TextureFormat::RGB24);
    rgb.SetPixel(0, 0, {2.0f, -1.0f, 0.5f, 0.0f});
    ExpectColor(rgb.GetPixel(0, 0), {1.0f, 0.0f, 0.5f, 1.0f}); // clamped, no alpha kept

    // Apply must raise the version number, which lets a holder of an older number tell that the
    // pixels changed.
    const uint64_t version = rgb.Version();
    rgb.Apply();
    EXPECT_GT(rgb.Version(), version);
}

// Image pixel (0, 0) is the top left and arrives at texture (0, 1). The fill value 0x000000FF
// keeps alpha in its low byte, so the rest is opaque black.
TEST(Texture, FromImageKeepsTheTopRowOnTop) {
    PixelImage image(2, 2, 0x000000FF);
    image.Pixel(0, 0)[0] = 255; // top left red
    auto texture = Texture::FromImage(image);
    ExpectColor(texture->GetPixel(0, 1), {1, 0, 0, 1});
    ExpectColor(texture->GetPixel(0, 0), {0, 0, 0, 1});
}

TEST(RenderTexture, DepthPrecisionAndTheCurrentTarget) {
    // Requested depth bits round up to 0, 16, 24 or 32: 20 becomes 24. Negative requests give 0
    // and those above 32 give 32.
    const std::pair<int, int> depths[] = {{0, 0}, {-8, 0}, {16, 16}, {20, 24}, {24, 24}, {32, 32}, {40, 32}};
    for (auto [asked, got] : depths)
        EXPECT_EQ(RenderTexture(2, 2, asked).DepthBits(), got) << asked;

    EXPECT_EQ(RenderTexture::Active(), nullptr);
    {
        // The inner scope destroys the target while it is current; its destructor has to clear the
        // pointer or Active would dangle.
        RenderTexture target(4, 4);
        RenderTexture::SetActive(&target);
        EXPECT_EQ(RenderTexture::Active(), &target);
        EXPECT_FLOAT_EQ(target.GetDepth(1, 1), 1.0f);
    }
    EXPECT_EQ(RenderTexture::Active(), nullptr) << "a destroyed target stops being current";
}

TEST(RenderTexture, BlitCopiesOrFiltersTheSource) {
    Texture source(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.SetPixel(x, y, {x / 2.0f, static_cast<float>(y), 0.5f, 1.0f});
    RenderTexture same(3, 2);
    // Equal sizes must copy without blending. The result is compared with what the source stores,
    // so rounding in the source doesn't count.
    RenderTexture::Blit(source, same);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            ExpectColor(same.GetPixel(x, y), source.GetPixel(x, y), 1e-6f);

    Texture ramp(2, 1);
    ramp.SetPixel(0, 0, Color::Black());
    ramp.SetPixel(1, 0, Color::White());
    RenderTexture wide(4, 1, 0);
    RenderTexture::Blit(ramp, wide);
    // Target centres map to source positions (x + 0.5) / 2 - 0.5, that is -0.25, 0.25, 0.75 and
    // 1.25. The outer two clamp to the end pixels and the inner two blend black and white.
    const float expected[] = {0.0f, 0.25f, 0.75f, 1.0f};
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR(wide.GetPixel(x, 0).r, expected[x], 1e-6f) << x;
}

TEST(Texture, ReadPixelsTakesABlockOfTheCurrentTarget) {
    Texture destination(3, 3);
    {
        LogCapture log;
        // With no current target the call logs an error and returns false.
        EXPECT_FALSE(destination.ReadPixels({0, 0, 1, 1}, 0, 0));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "render target"));
    }
    RenderTexture target(2, 2);
    Texture marks(2, 2);
    // The block starts at (1, 1), so this pixel lands at destination (1, 0). Its neighbour would
    // come from x = 2, outside the target, which leaves destination (2, 0) as it was.
    marks.SetPixel(1, 1, Color::Red());
    RenderTexture::Blit(marks, target);
    RenderTexture::SetActive(&target);
    // The block's upper-right pixel is the red one; the part past the target is skipped.
    EXPECT_TRUE(destination.ReadPixels({1, 1, 2, 2}, 1, 0));
    RenderTexture::SetActive(nullptr);
    ExpectColor(destination.GetPixel(1, 0), Color::Red());
    ExpectColor(destination.GetPixel(2, 0), Color::Clear());
    ExpectColor(destination.GetPixel(0, 0), Color::Clear());
}
