#pragma once
// Turns a frame's world sprites, world text, screen UI and fade into textured quads and batches
// that share textures. No GL: the renderer uploads the vertices and draws each batch.
#include "engine/gfx/RenderFrame.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Engine {

class GlyphAtlas;

struct OverlayVertex {
    float position[3];
    float texCoord[4]; // xy: in the texture, zw: across the quad (0..1), for fills
    uint8_t color[4];
    uint8_t outlineColor[4];
    float clip[4];   // pixels: x min, y min, x max, y max
    float params[4]; // mode (0 sprite, 1 glyph), fill method, fill amount, outline width
};

struct OverlayBatch {
    int firstQuad = 0;
    int quadCount = 0;
    int spritePage = -1;                // sprite page to bind; -1 binds plain white
    const GlyphAtlas* glyphs = nullptr; // glyph atlas to bind, if any
    bool world = false;                 // world space (camera matrix, depth test) or screen pixels
};

class OverlayBuilder {
public:
    static constexpr float OUTLINE_LIMIT = 0.45f; // widest outline, in distance-field units

    // Puts every glyph the frame needs into its font's atlas (clearing and refilling a full atlas
    // once), then builds the quads: world items far to near, then UI in order, then the fade.
    void Build(const RenderFrame& frame, Vector2 viewport);

    const std::vector<OverlayVertex>& Vertices() const { return m_Vertices; } // four per quad
    const std::vector<OverlayBatch>& Batches() const { return m_Batches; }
    int QuadCount() const { return static_cast<int>(m_Vertices.size() / 4); }
    // Glyphs the frame wanted but no atlas had room for, even after clearing.
    int MissingGlyphCount() const { return m_MissingGlyphs; }

private:
    struct QuadStyle {
        Vector4 texRect{0.0f, 0.0f, 1.0f, 1.0f}; // u0, v0 (top edge), u1, v1 (bottom edge)
        Vector4 localRect{0.0f, 0.0f, 1.0f, 1.0f};
        Color color;
        Color outlineColor = Color::Clear();
        Vector4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
        float mode = 0.0f;
        FillMethod fill = FillMethod::None;
        float fillAmount = 1.0f;
        float outline = 0.0f;
        int spritePage = -1;
        const GlyphAtlas* glyphs = nullptr;
    };
    // corners: bottom-left, bottom-right, top-right, top-left.
    void PushQuad(const Vector3 corners[4], const QuadStyle& style, bool world);
    void PrepareGlyphs(const RenderFrame& frame);
    bool TakeGlyphs(Font& font, const TextLayout& layout);
    Vector4 SpriteTexRect(const Sprite& sprite) const;
    void AddWorldSprite(const WorldSprite& sprite);
    void AddWorldText(const WorldText& text);
    void AddUiQuad(const UiItem& item);
    void AddUiText(const UiItem& item);
    // Lays a layout's glyph and sprite quads out through a transform from layout pixels.
    template <typename Place>
    void AddText(const TextLayout& layout, Font& font, const Color& tint, const Color& outlineColor,
                 float outlinePixels, const Vector4& clip, bool world, Place place);

    const SpriteAtlas* m_Sprites = nullptr;
    Vector3 m_CameraRight{1, 0, 0}, m_CameraUp{0, 1, 0};
    std::vector<OverlayVertex> m_Vertices;
    std::vector<OverlayBatch> m_Batches;
    std::vector<std::pair<float, uint32_t>> m_Order;
    std::vector<Font*> m_FullFonts;
    int m_MissingGlyphs = 0;
};

} // namespace Engine
