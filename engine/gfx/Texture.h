#pragma once
// A picture with its pixels kept on the processor side, so it can be read back: width, height,
// pixel format and whether it has a mipmap chain. Row 0 is the bottom row, as in GL. Writing
// pixels (SetPixel, ReadPixels) changes only this copy; Apply() marks it for upload, and the
// renderer re-uploads when Version() changes.
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class PixelImage;

enum class TextureFormat : int { RGB24 = 0, RGBA32 = 1 };

class Texture : public Object {
public:
    // Black and, for RGBA32, transparent. Sizes below 1 become 1.
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    // An RGBA32 texture with the picture's pixels (the picture's top row becomes the top row).
    static std::shared_ptr<Texture> FromImage(const PixelImage& image, bool mipChain = false);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    TextureFormat Format() const { return m_Format; }
    int BytesPerPixel() const { return m_Format == TextureFormat::RGB24 ? 3 : 4; }
    // 1 without a mipmap chain, else one level per halving down to 1x1.
    int MipmapCount() const { return m_MipmapCount; }

    // Outside the texture: clamped to the nearest edge pixel. RGB24 reads alpha as 1.
    Color GetPixel(int x, int y) const;
    // Outside the texture: nothing. Channels are clamped to 0..1 and rounded to 8 bits.
    void SetPixel(int x, int y, const Color& color);
    const std::vector<uint8_t>& RawData() const { return m_Pixels; }

    // Copies the block `source` (pixels, from the bottom left) of the current render target in,
    // with its lower-left corner at (destX, destY); whatever falls outside either is skipped.
    // False, with an error line, when no render target is current.
    bool ReadPixels(const Rect& source, int destX, int destY);

    void Apply() { ++m_Version; }
    uint64_t Version() const { return m_Version; }

private:
    int m_Width;
    int m_Height;
    TextureFormat m_Format;
    int m_MipmapCount = 1;
    std::vector<uint8_t> m_Pixels;
    uint64_t m_Version = 1;
};

} // namespace Engine
