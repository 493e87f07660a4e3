#pragma once
// Turns the live scene into a RenderFrame: the main camera, mesh and sprite renderers, world text,
// particles, and the interface canvases on top. Text layouts are cached per label and rebuilt only
// when the label changes, so a steady frame lays nothing out. How it frames the scene comes from
// FrameStepTuning, read from the assets at the first frame.
#include "engine/core/System.h"
#include "engine/framestep/FrameStepTuning.h"
#include "engine/gfx/RenderFrame.h"
#include "engine/gfx/TextLayout.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class Font;
class SpriteAtlas;
namespace UI {
class Canvas;
class Graphic;
} // namespace UI

class FrameBuilder : public System {
public:
    void SetFont(Font* font) { m_Font = font; }
    void SetSprites(const SpriteAtlas* sprites) { m_Sprites = sprites; }
    Font* GetFont() const { return m_Font; }
    // Takes the place of the tuning read from the assets.
    void SetTuning(const FrameStepTuning& tuning);
    const FrameStepTuning& Tuning();

    // Fills `frame` (cleared first) for a drawable of the given size in pixels.
    void BuildFrame(RenderFrame& frame, Vector2Int drawableSize);

private:
    struct CachedText {
        unsigned version = ~0u;
        float width = -1;
        float size = -1;
        bool seen = false;
        TextLayout layout;
    };
    CachedText& Cache(int instanceId);
    void AddMeshes(RenderFrame& frame);
    void AddSprites(RenderFrame& frame);
    void AddWorldTexts(RenderFrame& frame);
    void AddParticles(RenderFrame& frame);
    void AddInterface(RenderFrame& frame);
    void AddGraphic(RenderFrame& frame, UI::Graphic& graphic);
    void AddCanvasParticles(RenderFrame& frame, const UI::Canvas& canvas);
    SpriteId SpriteFor(const std::string& name) const;
    void DropUnseenTexts();

    Font* m_Font = nullptr;
    const SpriteAtlas* m_Sprites = nullptr;
    FrameStepTuning m_Tuning;
    bool m_TuningRead = false;
    std::unordered_map<int, std::unique_ptr<CachedText>> m_Texts;
    std::vector<UI::Canvas*> m_Canvases;
    std::vector<UI::Graphic*> m_Graphics;
};

} // namespace Engine
