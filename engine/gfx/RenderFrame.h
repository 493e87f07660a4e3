#pragma once
// Everything one frame draws, as plain lists the game side fills and the renderer reads. Nothing
// here knows about scene objects. Clear() empties the lists but keeps their memory, so a frame
// object reused every frame allocates nothing once it has grown.
//
// Draw order: opaque meshes (with shadows), the background gradient behind them, transparent meshes, world
// sprites and world text (far to near), particles, screen UI (in list order), fade.
#include "engine/gfx/RenderCamera.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Font;
class TextLayout;

// Built-in meshes; GLRenderer::CreateMesh hands out further values after Count.
enum class MeshKind : uint16_t { Cube, RoundedCube, Plane, Quad, Sphere, Cylinder, Count };

enum class MeshMaterial : uint8_t {
    Lit,         // sun, shadows and sky light
    Unlit,       // flat colour
    Transparent, // lit and blended by the colour's alpha, drawn after everything opaque
};

struct MeshInstance {
    Matrix4 model{1.0f}; // scales, turns and places the unit mesh
    Color color;
    MeshKind mesh = MeshKind::Cube;
    MeshMaterial material = MeshMaterial::Lit;
    bool castShadows = true;
    // The same for one drawn object from frame to frame (0: not known). Casters that keep their
    // place are drawn once into a shadow map kept for them; only moving ones are drawn each frame.
    uint32_t id = 0;
};

struct RenderLight {
    // The way the light travels (need not be unit length). The default comes from above the
    // camera's left, so a box shows a bright top, a mid left side and front, and a darker right.
    Vector3 direction{0.55f, -1.0f, 0.38f};
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 0.85f;
};

struct ShadowSettings {
    bool enabled = true;
    Vector3 center{0.0f}; // shadows are cast within `radius` of this point
    float radius = 15.0f;
    float strength = 0.6f; // 0: no shadow, 1: the sun is fully blocked
    float softness = 1.5f; // filter radius in shadow-map texels
};

struct RenderEnvironment {
    Color skyTop{0.64f, 0.82f, 0.97f, 1.0f}; // background gradient, screen top to bottom
    Color skyBottom{0.98f, 0.93f, 0.87f, 1.0f};
    // Light from above and from below. With the defaults an upward face in full sun shows its
    // colour as given; faces turned away get the cool sky light.
    Color ambientSky{0.8f, 0.87f, 1.0f, 1.0f};
    Color ambientGround{0.95f, 0.88f, 0.8f, 1.0f};
    float ambientIntensity = 0.38f;
    RenderLight light;
    ShadowSettings shadows;
    Color fogColor{0.98f, 0.93f, 0.87f, 1.0f};
    float fogStart = 0.0f; // no fog unless fogEnd > fogStart
    float fogEnd = 0.0f;
};

enum class FillMethod : uint8_t {
    None,
    Horizontal, // left to right
    Vertical,   // bottom to top
    Radial,     // clockwise from twelve o'clock
};

// A textured quad in the world: the unit square on the model's XY plane, centred, facing -Z.
struct WorldSprite {
    Matrix4 model{1.0f};
    Vector2 size{1.0f, 1.0f};
    SpriteId sprite = SpriteAtlas::WHITE;
    Color color;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;
    bool billboard = false; // face the camera, keeping only the model's position and scale
};

// Laid-out text placed in the world, on the model's XY plane, facing -Z.
struct WorldText {
    const TextLayout* layout = nullptr;
    Font* font = nullptr;
    Matrix4 model{1.0f};
    float pixelSize = 0.01f;   // world units per layout pixel
    Vector2 pivot{0.5f, 0.5f}; // the point of the text block at the model's origin; (0,0) bottom-left
    Color color;               // multiplies the layout's colours
    Color outlineColor = Color::Black();
    float outlineWidth = 0.0f; // layout pixels
    bool billboard = false;
};

struct Particle {
    Vector3 position{0.0f};
    float size = 0.2f; // world units
    Color color;
    float rotation = 0.0f; // degrees, counter-clockwise on screen
    SpriteId sprite = SpriteAtlas::SOFT_DOT;
    bool additive = false;
};

enum class UiKind : uint8_t { Quad, Text };

// One screen-space draw, in pixels with the origin at the bottom-left of the drawable.
struct UiItem {
    UiKind kind = UiKind::Quad;
    Rect rect;
    SpriteId sprite = SpriteAtlas::WHITE;
    Color color;
    bool sliced = false;     // 9-slice by the sprite's border
    float sliceScale = 1.0f; // screen pixels per sprite pixel of the border
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;
    float rotation = 0.0f; // degrees, counter-clockwise about the rect's centre
    bool clip = false;
    Rect clipRect;
    // Text: the layout's top-left corner goes to textOrigin; layout pixels times textScale.
    const TextLayout* text = nullptr;
    Font* font = nullptr;
    Vector2 textOrigin{0.0f, 0.0f};
    float textScale = 1.0f;
    Color outlineColor = Color::Black();
    float outlineWidth = 0.0f; // screen pixels

    static UiItem Quad(const Rect& rect, SpriteId sprite, const Color& color) {
        UiItem item;
        item.rect = rect;
        item.sprite = sprite;
        item.color = color;
        return item;
    }
    static UiItem Text(const TextLayout& layout, Font& font, Vector2 topLeft, const Color& color) {
        UiItem item;
        item.kind = UiKind::Text;
        item.text = &layout;
        item.font = &font;
        item.textOrigin = topLeft;
        item.color = color;
        return item;
    }
};

struct RenderFrame {
    RenderCamera camera;
    RenderEnvironment environment;
    const SpriteAtlas* sprites = nullptr; // what SpriteIds refer to; null draws every sprite white
    std::vector<MeshInstance> meshes;
    std::vector<WorldSprite> worldSprites;
    std::vector<WorldText> worldTexts;
    std::vector<Particle> particles;
    std::vector<UiItem> ui;
    Color fade = Color::Clear(); // drawn over everything with its alpha

    void Clear() {
        meshes.clear();
        worldSprites.clear();
        worldTexts.clear();
        particles.clear();
        ui.clear();
        fade = Color::Clear();
    }
};

} // namespace Engine
