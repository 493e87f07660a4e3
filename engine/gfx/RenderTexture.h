#pragma once
// A picture drawn into instead of the screen: a colour buffer and a depth buffer of a chosen
// precision. One render target (or none: the screen) is current at a time; Texture::ReadPixels
// reads from it. The drawing here is done on the processor, so it works in headless runs.
#include "engine/math/Math.h"

#include <vector>

namespace Engine {

class Texture;

class RenderTexture {
public:
    // Sizes below 1 become 1; depthBits is 0 (no depth buffer), 16, 24 or 32 (others round up).
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    int DepthBits() const { return m_DepthBits; }

    // Null: the screen. A render target that is destroyed stops being current.
    static RenderTexture* Active();
    static void SetActive(RenderTexture* target);

    // Colour and depth at a pixel from the bottom left; outside: clamped to the nearest edge.
    Color GetPixel(int x, int y) const;
    float GetDepth(int x, int y) const;
    void Clear(const Color& color, float depth = 1.0f);

    // Draws the texture stretched over the whole target with bilinear filtering; depth is neither
    // tested nor written, as for a full-screen copy.
    static void Blit(const Texture& source, RenderTexture& target);

private:
    int m_Width;
    int m_Height;
    int m_DepthBits;
    std::vector<Color> m_Color;
    std::vector<float> m_Depth;
};

} // namespace Engine
