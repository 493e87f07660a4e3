/*
 * Loads one font face through FreeType and answers two kinds of question about it: layout metrics,
 * and glyph pictures held in an atlas as signed distance fields. Metrics are kept in font units
 * and divided by the em size on request, so they need no drawing. AddGlyph looks in the atlas
 * first, otherwise renders the glyph at BASE_SIZE, turns its coverage into distances and stores
 * the result. Load must succeed before new glyphs can be drawn, and it empties both the metric
 * cache and the atlas, because their contents belong to the previous face.
 */
#include "engine/gfx/Font.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

namespace Engine {

namespace {

constexpr float INF = 1e20f;

// Where common Linux distributions put Noto Sans CJK (face 0 of the collection is the Japanese one),
// then a Latin-only last resort.
const char* const REGULAR_PATHS[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJKjp-Regular.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
const char* const BOLD_PATHS[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJKjp-Bold.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

// One line of the exact squared distance transform (Felzenszwalb and Huttenlocher): `grid` holds
// squared distances to the nearest seed along lines already done; they are combined in place.
void DistanceTransform1D(float* grid, int offset, int stride, int length, float* f, float* z, int* v) {
    // The line is copied out first because the last loop overwrites `grid` while it still needs
    // the old values.
    for (int q = 0; q < length; ++q)
        f[q] = grid[offset + q * stride];
    int k = 0;
    v[0] = 0;
    z[0] = -INF;
    z[1] = INF;
    // Builds the lower envelope of parabolas, one rooted at each index. v[k] is the root of the
    // k-th piece and z[k] the position where it takes over, so z needs length + 1 entries.
    for (int q = 1; q < length; ++q) {
        float s = 0.0f;
        // s is where the new parabola crosses the last kept one. If that lies at or before the
        // point where the kept one begins, the kept one is hidden and dropped. Roots differ by at
        // least 1, so s stays near or within half of INF and never reaches z[0]; k therefore stops
        // at 0.
        do {
            int r = v[k];
            s = (f[q] - f[r] + static_cast<float>(q * q - r * r)) / static_cast<float>(2 * (q - r));
        } while (s <= z[k] && --k >= 0);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = INF;
    }
    // Reads the envelope from left to right; k only moves forward, so the pass is linear. A line
    // of 0, INF, INF becomes 0, 1, 4.
    k = 0;
    for (int q = 0; q < length; ++q) {
        while (z[k + 1] < static_cast<float>(q))
            ++k;
        int r = v[k];
        grid[offset + q * stride] = f[r] + static_cast<float>((q - r) * (q - r));
    }
}

} // namespace

Font::Font(int atlasInitialSize, int atlasMaxSize) : m_Atlas(atlasInitialSize, atlasMaxSize) {}

Font::~Font() {
    // The face goes before the library: closing FreeType also frees the faces it owns, so the
    // other order would release this one twice.
    if (m_Face != nullptr)
        FT_Done_Face(m_Face);
    if (m_Library != nullptr)
        FT_Done_FreeType(m_Library);
}

// A bold request falls through to the regular list when no bold file exists, so it can return a
// regular face. The error_code overload makes an unreadable path count as absent instead of
// throwing.
std::string Font::FindSystemPath(bool bold) {
    std::error_code error;
    if (bold) {
        for (const char* path : BOLD_PATHS)
            if (std::filesystem::is_regular_file(path, error))
                return path;
    }
    for (const char* path : REGULAR_PATHS)
        if (std::filesystem::is_regular_file(path, error))
            return path;
    return {};
}

bool Font::Load(const std::string& path, int faceIndex) {
    if (m_Face != nullptr) {
        FT_Done_Face(m_Face);
        m_Face = nullptr;
    }
    // Glyph indices and advances differ from font to font, so cached ones must not outlive the
    // face. Clearing the atlas also invalidates the AtlasGlyph pointers handed out earlier.
    m_Info.clear();
    m_Atlas.Clear();
    m_Path = path;
    // The library is started once and kept for later loads; only the face is replaced.
    if (m_Library == nullptr && FT_Init_FreeType(&m_Library) != 0) {
        m_Library = nullptr;
        Log::Error("Font: FreeType could not start, cannot load '{}'", path);
        return false;
    }
    if (FT_New_Face(m_Library, path.c_str(), faceIndex, &m_Face) != 0) {
        m_Face = nullptr;
        Log::Error("Font: cannot open '{}' (face {}): missing or not a font", path, faceIndex);
        return false;
    }
    // A width of 0 tells FreeType to use the height for both. AddGlyph relies on this size being
    // set, as it renders without choosing one.
    if (!FT_IS_SCALABLE(m_Face) || FT_Set_Pixel_Sizes(m_Face, 0, BASE_SIZE) != 0) {
        Log::Error("Font: '{}' has no scalable outlines", path);
        FT_Done_Face(m_Face);
        m_Face = nullptr;
        return false;
    }
    FT_Select_Charmap(m_Face, FT_ENCODING_UNICODE);
    m_UnitsPerEm = static_cast<float>(m_Face->units_per_EM);
    m_Ascender = static_cast<float>(m_Face->ascender);
    // FreeType gives the descender as a negative number below the baseline; it is stored positive.
    // The line height is then at least ascender plus descender, so neighbouring lines do not
    // overlap by these metrics.
    m_Descender = static_cast<float>(-m_Face->descender);
    m_LineHeight = std::max(static_cast<float>(m_Face->height), m_Ascender + m_Descender);
    m_HasKerning = FT_HAS_KERNING(m_Face);
    Log::Info("Font: loaded '{}' ({} {})", path, m_Face->family_name ? m_Face->family_name : "?",
              m_Face->style_name ? m_Face->style_name : "");
    return true;
}

float Font::Ascent(float size) const {
    return m_Ascender / m_UnitsPerEm * size;
}

float Font::Descent(float size) const {
    return m_Descender / m_UnitsPerEm * size;
}

float Font::LineHeight(float size) const {
    return m_LineHeight / m_UnitsPerEm * size;
}

// Looks a code point up once and remembers it, including one the face lacks, which gets index 0.
// The reference stays valid while other entries are added, until Load clears the map.
const Font::GlyphInfo& Font::Info(char32_t codePoint) {
    auto it = m_Info.find(codePoint);
    if (it != m_Info.end())
        return it->second;
    GlyphInfo info;
    if (m_Face != nullptr) {
        info.index = FT_Get_Char_Index(m_Face, codePoint);
        FT_Fixed advance = 0;
        if (FT_Get_Advance(m_Face, info.index, FT_LOAD_NO_SCALE, &advance) == 0)
            info.advance = static_cast<float>(advance);
    } else {
        // Without a face the advance is an estimate: half an em below U+2E80, a full em from there
        // on. With the default 1000 units, 'A' gets 500, or 10 pixels at size 20.
        info.advance = m_UnitsPerEm * (codePoint < 0x2E80 ? 0.5f : 1.0f);
    }
    return m_Info.emplace(codePoint, info).first->second;
}

float Font::Advance(char32_t codePoint, float size) {
    return Info(codePoint).advance / m_UnitsPerEm * size;
}

float Font::Kerning(char32_t left, char32_t right, float size) {
    // The face is checked as well because m_HasKerning keeps its old value when a later Load
    // fails.
    if (!m_HasKerning || m_Face == nullptr)
        return 0.0f;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(m_Face, Info(left).index, Info(right).index, FT_KERNING_UNSCALED, &delta) != 0)
        return 0.0f;
    return static_cast<float>(delta.x) / m_UnitsPerEm * size;
}

bool Font::HasGlyph(char32_t codePoint) {
    return m_Face != nullptr && Info(codePoint).index != 0;
}

// Glyphs already stored are still returned when the atlas is full or no face is loaded; only new
// ones are refused. The early IsFull test avoids rendering a glyph that would have no place.
const AtlasGlyph* Font::AddGlyph(char32_t codePoint) {
    if (const AtlasGlyph* glyph = m_Atlas.Find(codePoint))
        return glyph;
    if (m_Face == nullptr || m_Atlas.IsFull())
        return nullptr;
    unsigned index = Info(codePoint).index;
    if (FT_Load_Glyph(m_Face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(m_Face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        Log::Warning("Font: cannot draw U+{:04X} from '{}'", static_cast<unsigned>(codePoint), m_Path);
        // An empty entry is stored so that the next request finds it, instead of failing and
        // logging again.
        return m_Atlas.Add(codePoint, 0, 0, nullptr, 0, 0.0f, 0.0f);
    }
    const FT_Bitmap& bitmap = m_Face->glyph->bitmap;
    int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
    // The field is SDF_SPREAD pixels wider than the bitmap on every side, so its corner moves left
    // and up by that much to keep the outline in place.
    float left = static_cast<float>(m_Face->glyph->bitmap_left - SDF_SPREAD);
    float top = static_cast<float>(m_Face->glyph->bitmap_top + SDF_SPREAD);
    // Blank glyphs such as the space still get an entry, without pixels, so callers can tell them
    // from a full atlas.
    if (width == 0 || height == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return m_Atlas.Add(codePoint, 0, 0, nullptr, 0, left, top);
    BuildDistanceField(bitmap.buffer, width, height, bitmap.pitch);
    int fieldWidth = width + 2 * SDF_SPREAD, fieldHeight = height + 2 * SDF_SPREAD;
    return m_Atlas.Add(codePoint, fieldWidth, fieldHeight, m_Field.data(), fieldWidth, left, top);
}

// Coverage to signed distance: pixels fully in or out seed the two transforms, partly covered ones
// seed both with their sub-pixel offset from the edge. 0.5 (128) is the outline, higher is inside.
void Font::BuildDistanceField(const uint8_t* coverage, int width, int height, int pitch) {
    const int pad = SDF_SPREAD;
    const int w = width + 2 * pad, h = height + 2 * pad;
    const size_t count = static_cast<size_t>(w) * h;
    // Everything starts as outside, padding included: m_Outer is the squared distance to the
    // shape, m_Inner the squared distance to the outside.
    m_Outer.assign(count, INF);
    m_Inner.assign(count, 0.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float a = coverage[y * pitch + x] / 255.0f;
            size_t i = static_cast<size_t>(y + pad) * w + (x + pad);
            if (a >= 1.0f) {
                m_Outer[i] = 0.0f;
                m_Inner[i] = INF;
            } else if (a > 0.0f) {
                // With coverage 0.25, d is 0.25: the pixel centre lies about a quarter pixel
                // outside, so m_Outer gets 0.0625 and m_Inner 0.
                float d = 0.5f - a;
                m_Outer[i] = d > 0.0f ? d * d : 0.0f;
                m_Inner[i] = d < 0.0f ? d * d : 0.0f;
            }
        }
    }
    int longest = std::max(w, h);
    m_Column.resize(static_cast<size_t>(longest));
    m_Bounds.resize(static_cast<size_t>(longest) + 1);
    m_Parabola.resize(static_cast<size_t>(longest));
    // Columns first, then rows over their results: squared distances add up across the axes, so
    // two 1D passes give the exact 2D distance.
    for (std::vector<float>* grid : {&m_Outer, &m_Inner}) {
        for (int x = 0; x < w; ++x)
            DistanceTransform1D(grid->data(), x, w, h, m_Column.data(), m_Bounds.data(), m_Parabola.data());
        for (int y = 0; y < h; ++y)
            DistanceTransform1D(grid->data(), y * w, 1, w, m_Column.data(), m_Bounds.data(),
                                m_Parabola.data());
    }
    m_Field.resize(count);
    const float scale = 1.0f / (2.0f * static_cast<float>(SDF_SPREAD));
    for (size_t i = 0; i < count; ++i) {
        // Positive inside, negative outside. At 3 pixels inside the value is 0.5 + 3/12 = 0.75,
        // stored as 191; from 6 pixels outside it is 0.
        float distance = std::sqrt(m_Inner[i]) - std::sqrt(m_Outer[i]);
        float value = std::clamp(0.5f + distance * scale, 0.0f, 1.0f);
        m_Field[i] = static_cast<uint8_t>(std::lround(value * 255.0f));
    }
}

} // namespace Engine
