/*
 * Keeps a colour and optional depth buffer in ordinary memory, with row 0 at the bottom, and
 * tracks which target is current through one file-wide pointer. Clearing and blitting write the
 * buffers directly and ignore that pointer.
 */
#include "engine/gfx/RenderTexture.h"

#include "engine/gfx/Texture.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Not owned; null stands for the screen.
RenderTexture* s_Active = nullptr;

// Rounds up to a supported precision, capped at 32: 1 gives 16, 17 gives 24, 25 gives 32.
int DepthPrecision(int bits) {
    if (bits <= 0)
        return 0;
    if (bits <= 16)
        return 16;
    return bits <= 24 ? 24 : 32;
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : m_Width(std::max(width, 1)), m_Height(std::max(height, 1)), m_DepthBits(DepthPrecision(depthBits)) {
    const size_t count = static_cast<size_t>(m_Width) * m_Height;
    m_Color.assign(count, Color::Clear());
    if (m_DepthBits > 0)
        m_Depth.assign(count, 1.0f);
}

RenderTexture::~RenderTexture() {
    // Without this the current pointer would dangle after the target is gone.
    if (s_Active == this)
        s_Active = nullptr;
}

RenderTexture* RenderTexture::Active() {
    return s_Active;
}

void RenderTexture::SetActive(RenderTexture* target) {
    s_Active = target;
}

Color RenderTexture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    return m_Color[static_cast<size_t>(y) * m_Width + x];
}

float RenderTexture::GetDepth(int x, int y) const {
    // Without a depth buffer each pixel reads as the far value, the same as a freshly made buffer.
    if (m_Depth.empty())
        return 1.0f;
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    return m_Depth[static_cast<size_t>(y) * m_Width + x];
}

void RenderTexture::Clear(const Color& color, float depth) {
    std::fill(m_Color.begin(), m_Color.end(), color);
    std::fill(m_Depth.begin(), m_Depth.end(), depth);
}

void RenderTexture::Blit(const Texture& source, RenderTexture& target) {
    // Each target pixel centre samples the source at the same relative place.
    const float scaleX = static_cast<float>(source.Width()) / static_cast<float>(target.m_Width);
    const float scaleY = static_cast<float>(source.Height()) / static_cast<float>(target.m_Height);
    for (int y = 0; y < target.m_Height; ++y) {
        // The half-pixel shifts line up pixel centres. Stretching 2 rows to 4, target row 0 gives
        // 0.5 * 0.5 - 0.5 = -0.25, so y0 is -1 and ty is 0.75.
        float sy = (static_cast<float>(y) + 0.5f) * scaleY - 0.5f;
        // floor rather than a plain cast, which would turn -0.25 into 0 and make the weight
        // negative. Near the borders the sampled coordinates can lie one outside the source.
        int y0 = static_cast<int>(std::floor(sy));
        float ty = sy - static_cast<float>(y0);
        for (int x = 0; x < target.m_Width; ++x) {
            float sx = (static_cast<float>(x) + 0.5f) * scaleX - 0.5f;
            int x0 = static_cast<int>(std::floor(sx));
            float tx = sx - static_cast<float>(x0);
            Color bottom = Mix(source.GetPixel(x0, y0), source.GetPixel(x0 + 1, y0), tx);
            Color top = Mix(source.GetPixel(x0, y0 + 1), source.GetPixel(x0 + 1, y0 + 1), tx);
            target.m_Color[static_cast<size_t>(y) * target.m_Width + x] = Mix(bottom, top, ty);
        }
    }
}

} // namespace Engine
