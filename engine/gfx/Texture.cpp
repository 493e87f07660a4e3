/*
 * Keeps a picture as tightly packed 8-bit channels, and every access finds a pixel at (y * width +
 * x) * bytes per pixel. FromImage fills the buffer by whole rows, while ReadPixels goes pixel by
 * pixel through SetPixel, which also handles the format and the destination bounds.
 */
#include "engine/gfx/Texture.h"

#include "engine/core/Log.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Clamping first keeps the cast from wrapping; 0.5 becomes 127.5 and rounds to 128.
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::lround(Math::Clamp01(channel) * 255.0f));
}

} // namespace

Texture::Texture(int width, int height, TextureFormat format, bool mipChain)
    : m_Width(std::max(width, 1)), m_Height(std::max(height, 1)), m_Format(format) {
    // A 300x64 texture gets 1 + floor(log2(300)) = 9 levels. This is only a count: the buffer
    // holds the full-size level alone.
    if (mipChain)
        m_MipmapCount =
            1 + static_cast<int>(std::floor(std::log2(static_cast<double>(std::max(m_Width, m_Height)))));
    m_Pixels.assign(static_cast<size_t>(m_Width) * m_Height * BytesPerPixel(), 0);
}

std::shared_ptr<Texture> Texture::FromImage(const PixelImage& image, bool mipChain) {
    auto texture = std::make_shared<Texture>(image.Width(), image.Height(), TextureFormat::RGBA32, mipChain);
    for (int y = 0; y < image.Height(); ++y) {
        // Flips the rows: for a height of 4, row 0 here comes from picture row 3.
        const uint8_t* row = image.Pixel(0, image.Height() - 1 - y);
        std::copy(row, row + static_cast<size_t>(image.Width()) * 4,
                  texture->m_Pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.Width() * 4);
    }
    return texture;
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    const uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * m_Width + x) * BytesPerPixel()];
    float alpha = m_Format == TextureFormat::RGBA32 ? p[3] / 255.0f : 1.0f;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, alpha};
}

void Texture::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * m_Width + x) * BytesPerPixel()];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    if (m_Format == TextureFormat::RGBA32)
        p[3] = ToByte(color.a);
}

bool Texture::ReadPixels(const Rect& source, int destX, int destY) {
    const RenderTexture* target = RenderTexture::Active();
    if (target == nullptr) {
        Log::Error("Texture: ReadPixels needs a current render target; nothing was read");
        return false;
    }
    // floor, unlike a plain cast, sends -0.5 to -1, so positions left of or below the target count
    // as outside.
    const int x0 = static_cast<int>(std::floor(source.x)), y0 = static_cast<int>(std::floor(source.y));
    const int width = static_cast<int>(std::lround(source.width));
    const int height = static_cast<int>(std::lround(source.height));
    for (int y = 0; y < height; ++y) {
        // A skipped source pixel leaves its destination as it was, and the rest keep their
        // offsets.
        int sy = y0 + y;
        if (sy < 0 || sy >= target->Height())
            continue;
        for (int x = 0; x < width; ++x) {
            int sx = x0 + x;
            if (sx >= 0 && sx < target->Width())
                SetPixel(destX + x, destY + y, target->GetPixel(sx, sy));
        }
    }
    return true;
}

} // namespace Engine
