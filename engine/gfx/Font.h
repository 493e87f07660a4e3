#pragma once
// A TrueType/OpenType face on FreeType: metrics for laying text out (no GL needed) and a glyph
// atlas of signed distance fields, so one set of glyphs draws sharp at every size.
#include "engine/gfx/GlyphAtlas.h"

#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace Engine {

class Font {
public:
    static constexpr int BASE_SIZE = 48; // pixels per em the atlas glyphs are drawn at
    static constexpr int SDF_SPREAD = 6; // how far the distance field reaches, in base pixels

    explicit Font(int atlasInitialSize = 512, int atlasMaxSize = 2048);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The first font file found where common Linux distributions put fonts; "" when none. The
    // assets' own fonts come first: FontLibrary::FindDefaultPath.
    static std::string FindSystemPath(bool bold = false);
    // False, with an error line naming the file, when it is missing or not a font. A font that
    // failed to load still answers metrics with plain estimates, so text lays out regardless.
    bool Load(const std::string& path, int faceIndex = 0);
    bool IsLoaded() const { return m_Face != nullptr; }
    const std::string& Path() const { return m_Path; }

    // Metrics at a size in pixels per em. Descent is positive, below the baseline.
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineHeight(float size) const;
    float Advance(char32_t codePoint, float size);
    float Kerning(char32_t left, char32_t right, float size);
    bool HasGlyph(char32_t codePoint);

    // The code point's glyph if it is already in the atlas, else nullptr.
    const AtlasGlyph* FindGlyph(char32_t codePoint) const { return m_Atlas.Find(codePoint); }
    // Draws the glyph into the atlas when it is not there yet; nullptr when the atlas is full.
    const AtlasGlyph* AddGlyph(char32_t codePoint);
    GlyphAtlas& Atlas() { return m_Atlas; }
    const GlyphAtlas& Atlas() const { return m_Atlas; }

private:
    struct GlyphInfo {
        unsigned index = 0;
        float advance = 0.0f; // font units
    };
    const GlyphInfo& Info(char32_t codePoint);
    void BuildDistanceField(const uint8_t* coverage, int width, int height, int pitch);

    FT_LibraryRec_* m_Library = nullptr;
    FT_FaceRec_* m_Face = nullptr;
    std::string m_Path;
    float m_UnitsPerEm = 1000.0f;
    float m_Ascender = 800.0f;
    float m_Descender = 200.0f;
    float m_LineHeight = 1200.0f;
    bool m_HasKerning = false;
    std::unordered_map<char32_t, GlyphInfo> m_Info;
    GlyphAtlas m_Atlas;
    // Reused between glyphs so drawing one allocates nothing once warmed up.
    std::vector<float> m_Outer, m_Inner, m_Column;
    std::vector<int> m_Parabola;
    std::vector<float> m_Bounds;
    std::vector<uint8_t> m_Field;
};

} // namespace Engine
