#pragma once
// One 8-bit picture holding the glyphs a font has drawn so far. It starts small, doubles while it
// runs out of room, reports when even its largest size is full, and can be cleared and refilled.
#include "engine/gfx/ShelfPacker.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Engine {

struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0; // pixels in the atlas, rows top to bottom
    float left = 0.0f; // from the pen position to the picture's left edge, at the font's base size
    float top = 0.0f;  // from the baseline up to the picture's top edge, at the font's base size
};

class GlyphAtlas {
public:
    static constexpr int PADDING = 1;

    explicit GlyphAtlas(int initialSize = 256, int maxSize = 2048);

    // The glyph stored under this key, or nullptr.
    const AtlasGlyph* Find(uint32_t key) const;
    // Copies a width x height 8-bit picture in (an empty picture takes no room). Grows when needed;
    // nullptr, and IsFull() from then on, when the largest atlas has no room left.
    const AtlasGlyph* Add(uint32_t key, int width, int height, const uint8_t* pixels, int pitch, float left,
                          float top);
    // Doubles both sides, keeping every glyph in place; false at the largest size.
    bool Grow();
    // True once a glyph did not fit; cleared by Clear().
    bool IsFull() const { return m_Full; }
    // Forgets every glyph (pointers from Find/Add become invalid) and starts filling again at the
    // current size.
    void Clear();

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    int MaxSize() const { return m_MaxSize; }
    int GlyphCount() const { return static_cast<int>(m_Glyphs.size()); }
    const uint8_t* Pixels() const { return m_Pixels.data(); }
    // Changes whenever the pixels or their layout change; the renderer re-uploads on a new value.
    uint64_t Version() const { return m_Version; }
    // Unique per atlas object, so a renderer can tell atlases apart.
    uint32_t Serial() const { return m_Serial; }

private:
    int m_Width = 0;
    int m_Height = 0;
    int m_InitialSize = 0;
    int m_MaxSize = 0;
    bool m_Full = false;
    uint64_t m_Version = 1;
    uint32_t m_Serial = 0;
    std::vector<uint8_t> m_Pixels;
    std::unordered_map<uint32_t, AtlasGlyph> m_Glyphs;
    ShelfPacker m_Packer;
};

} // namespace Engine
