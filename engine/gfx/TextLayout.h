#pragma once
// Lays UTF-8 text out into positioned glyphs: lines, wrapping to a width, alignment, and rich-text
// tags <color=#RRGGBB>..</color> (or a colour name: red, green, blue, yellow, orange, magenta, cyan,
// lime), <size=N>..</size>, <sprite name="X"> and links <a href="X">..</a>. A link is drawn as its
// text; its rectangles tell where it is for hit tests. Needs only FreeType.
//
// Coordinates are pixels with +Y up; the origin is the top-left corner of the text block, so the
// first baseline sits at -ascent and later lines go further down (more negative).
#include "engine/math/Math.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Font;

enum class TextAlignment : uint8_t { Left, Center, Right };

struct TextSettings {
    float size = 32.0f;     // pixels per em
    float wrapWidth = 0.0f; // 0: lines break only at '\n'
    TextAlignment alignment = TextAlignment::Left;
    float lineSpacing = 1.0f; // times the line height
    bool richText = true;
    Color color = Color::White();
};

struct LayoutGlyph {
    static constexpr char32_t SPRITE = 0xFFFC; // the code point an inline sprite stands for

    char32_t codePoint = 0;
    int sprite = -1;            // index into TextLayout::Sprites() for an inline sprite
    int line = 0;               // index into TextLayout::Lines()
    int byteOffset = 0;         // where the character starts in the source text
    Vector2 origin{0.0f, 0.0f}; // pen position on the baseline
    float advance = 0.0f;
    float size = 0.0f; // pixels per em
    Color color;
    int link = -1; // index into TextLayout::Links() when the glyph is part of a link's text
};

struct LayoutSprite {
    std::string name;
    uint32_t nameHash = 0; // HashName(name)
    Rect rect;             // where the sprite is drawn: a square as tall as the line
};

struct LayoutLink {
    std::string href;
};

// The part of a link's text on one line: from its first to its last drawn character (spaces at
// either end left out), from the line's descent to its ascent.
struct LayoutLinkRect {
    int link = 0;
    int line = 0;
    Rect rect;
};

struct LayoutLine {
    int firstGlyph = 0;
    int glyphCount = 0;
    int byteOffset = 0; // where the line starts in the source text
    float x = 0.0f;     // left edge after alignment
    float baseline = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f; // positive, below the baseline
    float height = 0.0f;  // line height times line spacing
    float width = 0.0f;   // without trailing spaces
};

class TextLayout {
public:
    // Rebuilds the layout; buffers are kept, so laying out similar text again allocates nothing.
    void Build(Font& font, std::string_view text, const TextSettings& settings);
    void Clear();

    const std::vector<LayoutGlyph>& Glyphs() const { return m_Glyphs; }
    const std::vector<LayoutSprite>& Sprites() const { return m_Sprites; }
    const std::vector<LayoutLine>& Lines() const { return m_Lines; }
    std::span<const LayoutLink> Links() const { return {m_Links.data(), m_LinkCount}; }
    // In line order, a link's rectangles in the order of its lines.
    const std::vector<LayoutLinkRect>& LinkRects() const { return m_LinkRects; }
    // The link whose rectangle holds the point (block coordinates), or -1.
    int LinkAt(Vector2 point) const;
    const TextSettings& Settings() const { return m_Settings; }
    // The block: the wrap width (or the widest line when not wrapping) by the height from the top
    // to the bottom of the last line. Lines are aligned inside this width.
    Vector2 Size() const { return m_Size; }
    float ContentWidth() const { return m_ContentWidth; }
    // Increases with every Build, so a drawer can tell a changed layout.
    uint64_t Version() const { return m_Version; }

private:
    struct Item {
        char32_t codePoint = 0;
        int sprite = -1;
        int byteOffset = 0;
        float size = 0.0f;
        float x = 0.0f; // pen position within its paragraph, before wrapping
        float advance = 0.0f;
        Color color;
        int link = -1;
        bool breakBefore = false; // a line may start at this item
    };
    void Tokenize(Font& font, std::string_view text);
    bool ParseTag(std::string_view tag, int byteOffset, Font& font);
    void AddItem(Font& font, char32_t codePoint, int sprite, int byteOffset);
    void BreakLines(Font& font);
    void EmitLine(Font& font, size_t first, size_t end, size_t contentEnd, int byteOffset);
    void PlaceLinks();

    TextSettings m_Settings;
    std::vector<Item> m_Items;
    std::vector<float> m_SizeStack;
    std::vector<Color> m_ColorStack;
    std::vector<LayoutGlyph> m_Glyphs;
    std::vector<LayoutSprite> m_Sprites;
    std::vector<LayoutLine> m_Lines;
    std::vector<LayoutLink> m_Links; // the first m_LinkCount are this layout's; the rest keep their buffers
    size_t m_LinkCount = 0;
    std::vector<LayoutLinkRect> m_LinkRects;
    int m_OpenLink = -1;
    Vector2 m_Size{0.0f, 0.0f};
    uint64_t m_Version = 0;
    float m_ContentWidth = 0.0f;
};

} // namespace Engine
