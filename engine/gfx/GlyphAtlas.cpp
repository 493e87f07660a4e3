/*
 * Packs glyph pictures into one square 8-bit image and remembers where each one went. Add asks the
 * packer for a place and doubles the image until one is found or the size limit is reached. Each
 * change to the pixels or size raises the version, which tells a renderer to upload again.
 */
#include "engine/gfx/GlyphAtlas.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Engine {

namespace {
// Atomic, so atlases created on different threads still get different serials.
std::atomic<uint32_t> s_NextSerial{1};
}

// The limit is raised to the starting size if it is smaller: sizes 8 and 4 both become 16. Clear
// then allocates the pixels and sets up the packer, so the sides must be set first.
GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : m_InitialSize(std::max(16, initialSize)), m_MaxSize(std::max(std::max(16, initialSize), maxSize)),
      m_Serial(s_NextSerial++) {
    m_Width = m_InitialSize;
    m_Height = m_InitialSize;
    Clear();
}

const AtlasGlyph* GlyphAtlas::Find(uint32_t key) const {
    auto it = m_Glyphs.find(key);
    return it == m_Glyphs.end() ? nullptr : &it->second;
}

const AtlasGlyph* GlyphAtlas::Add(uint32_t key, int width, int height, const uint8_t* pixels, int pitch,
                                  float left, float top) {
    if (const AtlasGlyph* existing = Find(key))
        return existing;
    AtlasGlyph glyph;
    glyph.left = left;
    glyph.top = top;
    if (width > 0 && height > 0) {
        int x = 0, y = 0;
        // The padding keeps a free column and row after each glyph, so neighbours do not touch.
        // m_Width may change in this loop, so the copy below must come after it.
        while (!m_Packer.Pack(width + PADDING, height + PADDING, x, y)) {
            if (!Grow()) {
                m_Full = true;
                return nullptr;
            }
        }
        for (int row = 0; row < height; ++row)
            std::memcpy(&m_Pixels[static_cast<size_t>(y + row) * m_Width + x], pixels + row * pitch,
                        static_cast<size_t>(width));
        glyph.x = x;
        glyph.y = y;
        glyph.width = width;
        glyph.height = height;
        ++m_Version;
    }
    return &m_Glyphs.emplace(key, glyph).first->second;
}

bool GlyphAtlas::Grow() {
    // Starting at 300 with a limit of 1000, the atlas grows to 600 and stops there.
    if (m_Width * 2 > m_MaxSize)
        return false;
    int width = m_Width * 2, height = m_Height * 2;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);
    // Copied row by row because the row length changes; x and y of stored glyphs stay correct.
    for (int row = 0; row < m_Height; ++row)
        std::memcpy(&pixels[static_cast<size_t>(row) * width], &m_Pixels[static_cast<size_t>(row) * m_Width],
                    static_cast<size_t>(m_Width));
    m_Pixels.swap(pixels);
    m_Width = width;
    m_Height = height;
    m_Packer.Grow(width, height);
    ++m_Version;
    return true;
}

void GlyphAtlas::Clear() {
    // Keeps its current size: an atlas that filled up once will need the room again.
    m_Pixels.assign(static_cast<size_t>(m_Width) * m_Height, 0);
    m_Glyphs.clear();
    m_Packer.Reset(m_Width, m_Height);
    m_Full = false;
    ++m_Version;
}

} // namespace Engine
