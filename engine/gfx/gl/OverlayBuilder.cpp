/*
 * Turns a frame's world sprites and texts, screen UI and fade into one list of quads, four
 * vertices each, and the batches that draw them. Build first gets the needed glyphs into the font
 * atlases, then adds world items far to near, UI items in list order and the fade last. The Add
 * methods work out corners and texture rectangles, and PushQuad stores each quad, growing the last
 * batch or starting another, so quads stay in the order they must blend. The atlas pointer and
 * camera axes that Build sets at its start are read by those helpers.
 */
#include "engine/gfx/gl/OverlayBuilder.h"

#include "engine/gfx/Font.h"
#include "engine/gfx/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr int NO_PAGE = -2; // a batch that has no sprite quad yet takes any page
// Marks an m_Order index as a text rather than a sprite, so both kinds can be sorted in one list.
// It leaves 31 bits for the index itself.
constexpr uint32_t TEXT_BIT = 0x80000000u;
// Stored as minimum x, minimum y, maximum x, maximum y, like every clip here; wide enough to cut
// nothing at ordinary coordinates.
const Vector4 NO_CLIP{-1e9f, -1e9f, 1e9f, 1e9f};

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Math::Clamp01(v) * 255.0f));
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Spacing characters have nothing to draw (a tab would otherwise show the font's missing-glyph box).
bool Blank(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// AddWorldText dereferences both pointers unchecked, so Build must leave items that fail this out
// of m_Order.
bool Drawable(const TextLayout* layout, const Font* font) {
    return layout != nullptr && font != nullptr;
}

} // namespace

void OverlayBuilder::Build(const RenderFrame& frame, Vector2 viewport) {
    m_Sprites = frame.sprites;
    m_CameraRight = frame.camera.Right();
    m_CameraUp = frame.camera.Up();
    m_Vertices.clear();
    m_Batches.clear();
    m_MissingGlyphs = 0;
    // Must come before any quad is made: it may clear an atlas, and texture rectangles already
    // taken from that atlas would then point at the wrong glyphs.
    PrepareGlyphs(frame);

    // World items blend over each other, so the farthest go first.
    m_Order.clear();
    // Depth is measured along the view direction, not as distance from the eye, so items on a
    // plane facing the camera count as equally far.
    const Vector3 eye = frame.camera.position, forward = frame.camera.Forward();
    for (size_t i = 0; i < frame.worldSprites.size(); ++i)
        m_Order.emplace_back(glm::dot(Vector3(frame.worldSprites[i].model[3]) - eye, forward),
                             static_cast<uint32_t>(i));
    for (size_t i = 0; i < frame.worldTexts.size(); ++i)
        if (Drawable(frame.worldTexts[i].layout, frame.worldTexts[i].font))
            m_Order.emplace_back(glm::dot(Vector3(frame.worldTexts[i].model[3]) - eye, forward),
                                 static_cast<uint32_t>(i) | TEXT_BIT);
    // std::sort is not stable, so equal depths fall back to the index, which keeps the order the
    // same from frame to frame. TEXT_BIT makes every text index larger than a sprite's, so at
    // equal depth sprites are drawn first and texts over them.
    std::sort(m_Order.begin(), m_Order.end(), [](const auto& a, const auto& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    for (const auto& [depth, index] : m_Order) {
        if ((index & TEXT_BIT) != 0)
            AddWorldText(frame.worldTexts[index & ~TEXT_BIT]);
        else
            AddWorldSprite(frame.worldSprites[index]);
    }

    for (const UiItem& item : frame.ui) {
        if (item.kind == UiKind::Text)
            AddUiText(item);
        else
            AddUiQuad(item);
    }

    if (frame.fade.a > 0.0f) {
        const Vector3 corners[4] = {
            {0, 0, 0}, {viewport.x, 0, 0}, {viewport.x, viewport.y, 0}, {0, viewport.y, 0}};
        QuadStyle style;
        style.color = frame.fade;
        if (m_Sprites != nullptr) {
            const Sprite& white = m_Sprites->Get(SpriteAtlas::WHITE);
            style.texRect = SpriteTexRect(white);
            style.spritePage = white.page;
        }
        PushQuad(corners, style, false);
    }
    // NO_PAGE has a meaning only while batches are being built; a batch that ended up with text
    // alone leaves with -1.
    for (OverlayBatch& batch : m_Batches)
        if (batch.spritePage == NO_PAGE)
            batch.spritePage = -1;
}

// False only when a glyph could not be added and the atlas is full. A character that fails while
// there is still room does not count, since clearing the atlas would not help it. Inline sprites
// and blanks are skipped, as AddText skips them.
bool OverlayBuilder::TakeGlyphs(Font& font, const TextLayout& layout) {
    bool fitted = true;
    for (const LayoutGlyph& glyph : layout.Glyphs()) {
        if (glyph.sprite >= 0 || Blank(glyph.codePoint))
            continue;
        if (font.AddGlyph(glyph.codePoint) == nullptr && font.Atlas().IsFull())
            fitted = false;
    }
    return fitted;
}

// A full atlas is cleared once and refilled with just what this frame shows.
void OverlayBuilder::PrepareGlyphs(const RenderFrame& frame) {
    m_FullFonts.clear();
    const auto visit = [&](auto&& take) {
        for (const WorldText& text : frame.worldTexts)
            if (Drawable(text.layout, text.font))
                take(*text.font, *text.layout);
        for (const UiItem& item : frame.ui)
            if (item.kind == UiKind::Text && Drawable(item.text, item.font))
                take(*item.font, *item.text);
    };
    // The first pass visits every text even after a failure, so that all the full fonts are known
    // before any is cleared. Each font is listed once.
    visit([&](Font& font, const TextLayout& layout) {
        if (!TakeGlyphs(font, layout) &&
            std::find(m_FullFonts.begin(), m_FullFonts.end(), &font) == m_FullFonts.end())
            m_FullFonts.push_back(&font);
    });
    if (m_FullFonts.empty())
        return;
    for (Font* font : m_FullFonts)
        font->Atlas().Clear();
    // Every text of a cleared font is taken again, including those that fitted the first time,
    // because their glyphs went with the rest. The result is ignored: if one frame needs more than
    // an atlas holds, there is no second clearing.
    visit([&](Font& font, const TextLayout& layout) {
        if (std::find(m_FullFonts.begin(), m_FullFonts.end(), &font) != m_FullFonts.end())
            TakeGlyphs(font, layout);
    });
}

// Converts page pixels to 0..1 as left, top, right, bottom, with rows counted from the top of the
// page. A sprite at x 64, 32 wide, on a page 256 wide spans 0.25 to 0.375.
Vector4 OverlayBuilder::SpriteTexRect(const Sprite& sprite) const {
    if (m_Sprites == nullptr)
        return {0.0f, 0.0f, 1.0f, 1.0f};
    const Vector2Int page = m_Sprites->PageSize(sprite.page);
    float w = static_cast<float>(page.x), h = static_cast<float>(page.y);
    return {static_cast<float>(sprite.x) / w, static_cast<float>(sprite.y) / h,
            static_cast<float>(sprite.x + sprite.width) / w,
            static_cast<float>(sprite.y + sprite.height) / h};
}

// Corners must come as bottom left, bottom right, top right, top left, to match the texture
// coordinates below. A batch can hold one sprite page and one glyph atlas together: text from
// atlas A, a sprite on page 0 and more text from A share a batch, and a sprite on page 1 then
// starts another.
void OverlayBuilder::PushQuad(const Vector3 corners[4], const QuadStyle& style, bool world) {
    const bool sprite = style.mode < 0.5f;
    const int page = sprite ? style.spritePage : NO_PAGE;
    // Only the last batch may grow. Adding to an earlier one would draw this quad beneath quads
    // that came before it.
    OverlayBatch* batch = m_Batches.empty() ? nullptr : &m_Batches.back();
    if (batch != nullptr) {
        bool fits = batch->world == world;
        fits = fits && (page == NO_PAGE || batch->spritePage == NO_PAGE || batch->spritePage == page);
        fits = fits && (style.glyphs == nullptr || batch->glyphs == nullptr || batch->glyphs == style.glyphs);
        if (!fits)
            batch = nullptr;
    }
    if (batch == nullptr) {
        OverlayBatch fresh;
        // Read before this quad's vertices are added, so it is the index of the batch's first
        // quad.
        fresh.firstQuad = QuadCount();
        fresh.spritePage = NO_PAGE;
        fresh.world = world;
        m_Batches.push_back(fresh);
        batch = &m_Batches.back();
    }
    // The first sprite quad settles the page of a batch that held only text; the first text quad
    // settles its glyph atlas in the same way.
    if (page != NO_PAGE)
        batch->spritePage = page;
    if (style.glyphs != nullptr)
        batch->glyphs = style.glyphs;
    ++batch->quadCount;

    const Vector4& t = style.texRect;
    const Vector4& l = style.localRect;
    // The first pair is the place in the texture, the second the place within the whole item. The
    // lower corners take t.w because page rows run downwards, while the local rectangle runs
    // upwards and is not flipped.
    const float tex[4][4] = {
        {t.x, t.w, l.x, l.y}, {t.z, t.w, l.z, l.y}, {t.z, t.y, l.z, l.w}, {t.x, t.y, l.x, l.w}};
    for (int i = 0; i < 4; ++i) {
        OverlayVertex v;
        v.position[0] = corners[i].x;
        v.position[1] = corners[i].y;
        v.position[2] = corners[i].z;
        for (int k = 0; k < 4; ++k)
            v.texCoord[k] = tex[i][k];
        v.color[0] = ToByte(style.color.r);
        v.color[1] = ToByte(style.color.g);
        v.color[2] = ToByte(style.color.b);
        v.color[3] = ToByte(style.color.a);
        v.outlineColor[0] = ToByte(style.outlineColor.r);
        v.outlineColor[1] = ToByte(style.outlineColor.g);
        v.outlineColor[2] = ToByte(style.outlineColor.b);
        v.outlineColor[3] = ToByte(style.outlineColor.a);
        v.clip[0] = style.clip.x;
        v.clip[1] = style.clip.y;
        v.clip[2] = style.clip.z;
        v.clip[3] = style.clip.w;
        v.params[0] = style.mode;
        v.params[1] = static_cast<float>(style.fill);
        v.params[2] = Math::Clamp01(style.fillAmount);
        v.params[3] = style.outline;
        m_Vertices.push_back(v);
    }
}

void OverlayBuilder::AddWorldSprite(const WorldSprite& item) {
    const Sprite* sprite = m_Sprites != nullptr ? &m_Sprites->Get(item.sprite) : nullptr;
    QuadStyle style;
    style.color = item.color;
    style.fill = item.fill;
    style.fillAmount = item.fillAmount;
    if (sprite != nullptr) {
        style.texRect = SpriteTexRect(*sprite);
        style.spritePage = sprite->page;
    }
    Vector3 corners[4];
    const float hx = item.size.x * 0.5f, hy = item.size.y * 0.5f;
    // A billboard keeps the model's position and scale but drops its rotation. The scale is the
    // length of the model's x and y axes: a width of 2 with an x axis of length 3 multiplies the
    // camera's right vector by 3 on either side of the centre.
    if (item.billboard) {
        Vector3 centre(item.model[3]);
        Vector3 right = m_CameraRight * (glm::length(Vector3(item.model[0])) * hx);
        Vector3 up = m_CameraUp * (glm::length(Vector3(item.model[1])) * hy);
        corners[0] = centre - right - up;
        corners[1] = centre + right - up;
        corners[2] = centre + right + up;
        corners[3] = centre - right + up;
    } else {
        const Vector2 local[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        for (int i = 0; i < 4; ++i)
            corners[i] = Vector3(item.model * Vector4(local[i], 0.0f, 1.0f));
    }
    PushQuad(corners, style, true);
}

// Lays out glyphs and inline sprites in the layout's own units, with y upwards, and leaves it to
// `place` to turn each corner into a world or screen position. The three callers differ only in
// that function, the clip and the outline width.
template <typename Place>
void OverlayBuilder::AddText(const TextLayout& layout, Font& font, const Color& tint,
                             const Color& outlineColor, float outlinePixels, const Vector4& clip, bool world,
                             Place place) {
    const GlyphAtlas& atlas = font.Atlas();
    const float atlasWidth = static_cast<float>(atlas.Width()),
                atlasHeight = static_cast<float>(atlas.Height());
    const auto quad = [&](float x0, float y0, float x1, float y1, QuadStyle& style) {
        const Vector3 corners[4] = {place(Vector2(x0, y0)), place(Vector2(x1, y0)), place(Vector2(x1, y1)),
                                    place(Vector2(x0, y1))};
        style.clip = clip;
        PushQuad(corners, style, world);
    };
    for (const LayoutGlyph& glyph : layout.Glyphs()) {
        if (glyph.sprite >= 0) {
            const LayoutSprite& inline_ = layout.Sprites()[static_cast<size_t>(glyph.sprite)];
            // Without an atlas the id is NONE, so m_Sprites is not null past the check below.
            SpriteId id = m_Sprites != nullptr ? m_Sprites->FindByHash(inline_.nameHash) : SpriteAtlas::NONE;
            if (id == SpriteAtlas::NONE)
                continue;
            const Sprite& sprite = m_Sprites->Get(id);
            // Inline sprites keep their own colours; only the item's tint and the text's fade apply.
            QuadStyle style;
            style.color = tint;
            style.color.a *= glyph.color.a;
            style.texRect = SpriteTexRect(sprite);
            style.spritePage = sprite.page;
            const Rect& r = inline_.rect;
            quad(r.x, r.y, r.xMax(), r.yMax(), style);
            continue;
        }
        if (Blank(glyph.codePoint))
            continue;
        const AtlasGlyph* g = font.FindGlyph(glyph.codePoint);
        // A glyph that cannot be found is counted as missing only for a loaded font.
        if (g == nullptr) {
            if (font.IsLoaded())
                ++m_MissingGlyphs;
            continue;
        }
        if (g->width == 0 || g->height == 0)
            continue;
        // The atlas holds glyphs drawn at BASE_SIZE, so this takes atlas pixels to layout units.
        // `top` is measured up from the glyph's origin, which is why y0 is found by going down
        // from y1.
        const float scale = glyph.size / static_cast<float>(Font::BASE_SIZE);
        const float x0 = glyph.origin.x + g->left * scale, y1 = glyph.origin.y + g->top * scale;
        const float x1 = x0 + static_cast<float>(g->width) * scale,
                    y0 = y1 - static_cast<float>(g->height) * scale;
        QuadStyle style;
        style.mode = 1.0f;
        style.color = Multiply(tint, glyph.color);
        style.outlineColor = outlineColor;
        // Dividing by scale turns the width into atlas pixels, and dividing by twice the spread
        // makes it a share of the distance field's range. At scale 0.5 a width of 2 is 4 atlas
        // pixels; a spread of 8 would make that 0.25, before the cap.
        if (outlinePixels > 0.0f)
            style.outline = std::min(outlinePixels / scale / (2.0f * Font::SDF_SPREAD), OUTLINE_LIMIT);
        style.glyphs = &atlas;
        style.texRect = {static_cast<float>(g->x) / atlasWidth, static_cast<float>(g->y) / atlasHeight,
                         static_cast<float>(g->x + g->width) / atlasWidth,
                         static_cast<float>(g->y + g->height) / atlasHeight};
        quad(x0, y0, x1, y1, style);
    }
}

void OverlayBuilder::AddWorldText(const WorldText& text) {
    const Vector2 size = text.layout->Size();
    // Layout y is 0 at the top and negative below, while a pivot of 0 means the bottom. For a
    // height of 40, pivots 0, 0.5 and 1 give y -40, -20 and 0.
    const Vector2 pivot(text.pivot.x * size.x, -size.y + text.pivot.y * size.y);
    const float unit = text.pixelSize;
    if (text.billboard) {
        const Vector3 centre(text.model[3]);
        const Vector3 right = m_CameraRight * (glm::length(Vector3(text.model[0])) * unit);
        const Vector3 up = m_CameraUp * (glm::length(Vector3(text.model[1])) * unit);
        AddText(*text.layout, *text.font, text.color, text.outlineColor, text.outlineWidth, NO_CLIP, true,
                [&](Vector2 p) { return centre + right * (p.x - pivot.x) + up * (p.y - pivot.y); });
        return;
    }
    const Matrix4& model = text.model;
    // The pivot is subtracted before the model is applied, so the text turns and scales about it.
    AddText(*text.layout, *text.font, text.color, text.outlineColor, text.outlineWidth, NO_CLIP, true,
            [&](Vector2 p) { return Vector3(model * Vector4((p - pivot) * unit, 0.0f, 1.0f)); });
}

void OverlayBuilder::AddUiText(const UiItem& item) {
    if (!Drawable(item.text, item.font))
        return;
    const Vector4 clip =
        item.clip ? Vector4(item.clipRect.x, item.clipRect.y, item.clipRect.xMax(), item.clipRect.yMax())
                  : NO_CLIP;
    // Zero or less counts as 1, which also keeps the division of the outline width below valid.
    const float scale = item.textScale > 0.0f ? item.textScale : 1.0f;
    const Vector2 origin = item.textOrigin;
    // The outline is divided by the scale because `place` multiplies it back: width 3 at scale 2
    // is passed as 1.5 and shows as 3 on screen, unless the cap in AddText cuts it.
    AddText(*item.text, *item.font, item.color, item.outlineColor, item.outlineWidth / scale, clip, false,
            [&](Vector2 p) { return Vector3(origin + p * scale, 0.0f); });
}

void OverlayBuilder::AddUiQuad(const UiItem& item) {
    const Rect& r = item.rect;
    // The local rectangle in `piece` divides by both sizes, so neither may be zero there.
    if (r.width <= 0.0f || r.height <= 0.0f)
        return;
    QuadStyle style;
    style.color = item.color;
    style.fill = item.fill;
    style.fillAmount = item.fillAmount;
    if (item.clip)
        style.clip = {item.clipRect.x, item.clipRect.y, item.clipRect.xMax(), item.clipRect.yMax()};
    const Sprite* sprite = m_Sprites != nullptr ? &m_Sprites->Get(item.sprite) : nullptr;
    Vector4 texRect = sprite != nullptr ? SpriteTexRect(*sprite) : Vector4(0, 0, 1, 1);
    if (sprite != nullptr)
        style.spritePage = sprite->page;

    const Vector2 centre = r.center();
    // Rotation is in degrees about the rect's centre. Each piece of a sliced sprite turns about
    // that same centre, not its own, so the pieces stay joined.
    const float angle = item.rotation * Math::Deg2Rad;
    const float c = std::cos(angle), s = std::sin(angle);
    const auto corner = [&](float x, float y) {
        if (item.rotation == 0.0f)
            return Vector3(x, y, 0.0f);
        Vector2 d(x - centre.x, y - centre.y);
        return Vector3(centre.x + c * d.x - s * d.y, centre.y + s * d.x + c * d.y, 0.0f);
    };
    // Empty pieces are skipped, such as the left column when the left border is 0. The local
    // rectangle is relative to the whole item, so a fill runs across all nine pieces as one.
    const auto piece = [&](float x0, float y0, float x1, float y1, const Vector4& tex) {
        if (x1 <= x0 || y1 <= y0)
            return;
        const Vector3 corners[4] = {corner(x0, y0), corner(x1, y0), corner(x1, y1), corner(x0, y1)};
        style.texRect = tex;
        style.localRect = {(x0 - r.x) / r.width, (y0 - r.y) / r.height, (x1 - r.x) / r.width,
                           (y1 - r.y) / r.height};
        PushQuad(corners, style, false);
    };

    const Vector4 border = sprite != nullptr ? sprite->border : Vector4(0.0f);
    if (!item.sliced || sprite == nullptr || border == Vector4(0.0f)) {
        piece(r.x, r.y, r.xMax(), r.yMax(), texRect);
        return;
    }
    // Nine pieces: corners keep their size, edges stretch one way, the middle both. Borders
    // shrink together when the rect is smaller than they are.
    Vector4 b = border * item.sliceScale; // left, bottom, right, top
    // One factor serves all four borders, so corners keep their proportions. Left and right
    // borders of 30 in a width of 40 give 40 / 60, making each 20 and leaving no middle column.
    float fit = 1.0f;
    if (b.x + b.z > r.width)
        fit = std::min(fit, r.width / (b.x + b.z));
    if (b.y + b.w > r.height)
        fit = std::min(fit, r.height / (b.y + b.w));
    b *= fit;
    const float xs[4] = {r.x, r.x + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.y, r.y + b.y, r.yMax() - b.w, r.yMax()};
    const Vector2Int page = m_Sprites->PageSize(sprite->page);
    const float pw = static_cast<float>(page.x), ph = static_cast<float>(page.y);
    // Texture cuts use the sprite's own border in page pixels, not `b`, so scaling or shrinking
    // the borders on screen does not change which part of the picture they show.
    const float us[4] = {static_cast<float>(sprite->x) / pw, (static_cast<float>(sprite->x) + border.x) / pw,
                         (static_cast<float>(sprite->x + sprite->width) - border.z) / pw,
                         static_cast<float>(sprite->x + sprite->width) / pw};
    // Page rows run top to bottom; screen rows bottom to top.
    const float vs[4] = {static_cast<float>(sprite->y + sprite->height) / ph,
                         (static_cast<float>(sprite->y + sprite->height) - border.y) / ph,
                         (static_cast<float>(sprite->y) + border.w) / ph, static_cast<float>(sprite->y) / ph};
    // vs runs from the bottom of the sprite to its top, but a texture rectangle wants the top
    // first, hence j + 1 before j. With the sprite's y 0, height 32, bottom border 8 and a page 64
    // high, the lowest row gets 0.375 to 0.5.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            piece(xs[i], ys[j], xs[i + 1], ys[j + 1], {us[i], vs[j + 1], us[i + 1], vs[j]});
}

} // namespace Engine
