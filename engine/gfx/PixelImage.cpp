/*
 * Holds a picture as tightly packed RGBA bytes, four per pixel, and moves it to and from PNG
 * through stb. Resize and LoadPng set the size and the byte buffer together, and the other methods
 * count on the two agreeing. Pixel edits work in place on that buffer.
 */
#include "engine/gfx/PixelImage.h"

#include "engine/core/Log.h"

#include <cstring>

// stb stays private to this file so other modules may use it too without clashing symbols.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace Engine {

PixelImage::PixelImage(int width, int height, uint32_t fillRgba) {
    Resize(width, height);
    // The fill colour reads as 0xRRGGBBAA, so 0xFF800040 gives red 255, green 128, blue 0, alpha
    // 64.
    for (size_t i = 0; i < m_Pixels.size(); i += 4) {
        m_Pixels[i + 0] = static_cast<uint8_t>(fillRgba >> 24);
        m_Pixels[i + 1] = static_cast<uint8_t>(fillRgba >> 16);
        m_Pixels[i + 2] = static_cast<uint8_t>(fillRgba >> 8);
        m_Pixels[i + 3] = static_cast<uint8_t>(fillRgba);
    }
}

// Negative sizes become 0. The old picture is not kept: assign overwrites every byte with zero,
// which is transparent black.
void PixelImage::Resize(int width, int height) {
    m_Width = width > 0 ? width : 0;
    m_Height = height > 0 ? height : 0;
    m_Pixels.assign(static_cast<size_t>(m_Width) * m_Height * 4, 0);
}

bool PixelImage::LoadPng(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb expand any source to RGBA; channels only receives the file's own
    // count.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        Log::Error("PixelImage: cannot read '{}': {}", path, stbi_failure_reason());
        Resize(0, 0);
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Pixels.assign(data, data + static_cast<size_t>(width) * height * 4);
    stbi_image_free(data);
    return true;
}

bool PixelImage::WritePng(const std::string& path) const {
    if (Empty()) {
        Log::Error("PixelImage: nothing to write to '{}'", path);
        return false;
    }
    if (stbi_write_png(path.c_str(), m_Width, m_Height, 4, m_Pixels.data(), m_Width * 4) == 0) {
        Log::Error("PixelImage: cannot write '{}'", path);
        return false;
    }
    return true;
}

bool PixelImage::EncodePng(std::string& bytes) const {
    bytes.clear();
    if (Empty())
        return false;
    // The encoder may deliver its output in several pieces, so each is appended. Having no
    // captures lets the lambda convert to the plain function pointer stb takes.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    return stbi_write_png_to_func(append, &bytes, m_Width, m_Height, 4, m_Pixels.data(), m_Width * 4) != 0;
}

void PixelImage::PremultiplyAlpha() {
    for (size_t i = 0; i < m_Pixels.size(); i += 4) {
        unsigned a = m_Pixels[i + 3];
        // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
        for (int c = 0; c < 3; ++c)
            m_Pixels[i + c] = static_cast<uint8_t>((m_Pixels[i + c] * a + 127) / 255);
    }
}

void PixelImage::FlipVertically() {
    size_t row = static_cast<size_t>(m_Width) * 4;
    std::vector<uint8_t> swap(row);
    // Stopping at half the height keeps rows from being swapped back; with 5 rows, row 2 stays
    // put.
    for (int y = 0; y < m_Height / 2; ++y) {
        uint8_t* a = &m_Pixels[y * row];
        uint8_t* b = &m_Pixels[(m_Height - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

} // namespace Engine
