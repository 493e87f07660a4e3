#pragma once
// An 8-bit RGBA picture in memory, rows top to bottom; PNG in and out.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class PixelImage {
public:
    PixelImage() = default;
    PixelImage(int width, int height, uint32_t fillRgba = 0);

    // False (with an error line naming the file) when the file is missing or not a picture.
    bool LoadPng(const std::string& path);
    bool WritePng(const std::string& path) const;
    // The picture as the bytes of a PNG file; false when there is nothing to encode.
    bool EncodePng(std::string& bytes) const;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    bool Empty() const { return m_Width == 0 || m_Height == 0; }
    uint8_t* Pixels() { return m_Pixels.data(); }
    const uint8_t* Pixels() const { return m_Pixels.data(); }
    uint8_t* Pixel(int x, int y) { return &m_Pixels[(static_cast<size_t>(y) * m_Width + x) * 4]; }
    const uint8_t* Pixel(int x, int y) const { return &m_Pixels[(static_cast<size_t>(y) * m_Width + x) * 4]; }

    // Multiplies colour by alpha, the form every sprite is blended in.
    void PremultiplyAlpha();
    // Turns rows that came bottom-up (as GL reads them) into top-down order.
    void FlipVertically();
    void Resize(int width, int height);

private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint8_t> m_Pixels;
};

} // namespace Engine
