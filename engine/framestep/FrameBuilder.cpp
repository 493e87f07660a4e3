/*
 * Rebuilds a RenderFrame from the current World each time it is called, copying what the renderers
 * registered in RenderRegistry and the interface canvases hold into plain draw records. Each Add
 * pass appends to the same frame, and the text passes share one table of laid-out labels keyed by
 * instance id. World text records point straight into that table, so a frame must be used before
 * the next BuildFrame, which may rebuild or erase those layouts. The world must already hold a
 * RenderRegistry, since the passes fetch it with GetSystem.
 */
#include "engine/framestep/FrameBuilder.h"

#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

// Asking for an entry also marks it as seen, which is what keeps it through DropUnseenTexts. A new
// entry starts with width and size at -1, which no real label matches, so its first use lays the
// text out.
FrameBuilder::CachedText& FrameBuilder::Cache(int instanceId) {
    auto& slot = m_Texts[instanceId];
    if (!slot)
        slot = std::make_unique<CachedText>();
    slot->seen = true;
    return *slot;
}

// An empty name, an unknown name or a missing atlas all give the white sprite, so the item is
// still drawn, as a plain tinted shape.
SpriteId FrameBuilder::SpriteFor(const std::string& name) const {
    if (!m_Sprites || name.empty())
        return SpriteAtlas::WHITE;
    SpriteId id = m_Sprites->Find(name);
    return id == SpriteAtlas::NONE ? SpriteAtlas::WHITE : id;
}

void FrameBuilder::SetTuning(const FrameStepTuning& tuning) {
    m_Tuning = tuning;
    // Setting the flag here means a tuning supplied before the first frame keeps Tuning() from
    // loading the one in the assets.
    m_TuningRead = true;
}

const FrameStepTuning& FrameBuilder::Tuning() {
    if (!m_TuningRead)
        SetTuning(FrameStepTuning::Load());
    return m_Tuning;
}

void FrameBuilder::BuildFrame(RenderFrame& frame, Vector2Int drawableSize) {
    frame.Clear();
    frame.sprites = m_Sprites;
    if (Camera* cam = Camera::Main()) {
        // The pixel size goes in before the conversion so that the render camera is made for this
        // drawable. With no main camera, the frame keeps the camera it has after Clear.
        cam->SetPixelSize(Vector2(drawableSize));
        frame.camera = cam->ToRenderCamera();
    }
    // Shadows follow what the camera looks at.
    const FrameStepTuning& tuning = Tuning();
    Vector3 focus = frame.camera.position + frame.camera.Forward() * tuning.shadowFocusDistance;
    // The focus point is dropped to height 0. With a distance of 18, a camera at (0, 10, 0) facing
    // (0.6, -0.8, 0) focuses on (10.8, -4.4, 0), and the shadows centre on (10.8, 0, 0).
    frame.environment.shadows.center = Vector3(focus.x, 0.0f, focus.z);
    frame.environment.shadows.radius = tuning.shadowRadius;

    // Flags are cleared before the passes and swept after them. A label that a pass skips, for
    // being empty or fully faded for instance, loses its layout and is laid out again when it
    // returns.
    for (auto& [id, text] : m_Texts)
        text->seen = false;
    AddMeshes(frame);
    AddSprites(frame);
    AddWorldTexts(frame);
    AddParticles(frame);
    AddInterface(frame);
    DropUnseenTexts();
}

void FrameBuilder::AddMeshes(RenderFrame& frame) {
    RenderRegistry& reg = World::Current().GetSystem<RenderRegistry>();
    for (MeshRenderer* r : reg.meshRenderers) {
        const Mesh* mesh = r->DrawnMesh();
        if (!mesh)
            continue;
        MeshInstance m;
        // Built-in meshes are unit shapes; a copy's bounds do not resize what is drawn.
        m.model = r->GetTransform()->LocalToWorldMatrix();
        const Material* mat = r->SharedMaterial().get();
        m.color = mat ? mat->GetColor() : Color::White();
        m.material = mat ? mat->Shading() : MeshMaterial::Lit;
        // Only lit materials switch to the transparent kind: a lit mesh with alpha 0.5 becomes
        // Transparent, while other shadings keep theirs at any alpha.
        if (m.color.a < 0.999f && m.material == MeshMaterial::Lit)
            m.material = MeshMaterial::Transparent;
        if (m.color.a <= 0.0f)
            continue;
        m.mesh = mesh->Kind();
        m.castShadows = r->CastShadows();
        m.id = static_cast<uint32_t>(r->GetInstanceID());
        frame.meshes.push_back(m);
    }
}

void FrameBuilder::AddSprites(RenderFrame& frame) {
    RenderRegistry& reg = World::Current().GetSystem<RenderRegistry>();
    for (SpriteRenderer* r : reg.spriteRenderers) {
        WorldSprite s;
        s.model = r->GetTransform()->LocalToWorldMatrix();
        s.size = r->Size();
        s.sprite = SpriteFor(r->Sprite());
        Color c = r->GetColor();
        if (const Material* mat = r->SharedMaterial().get()) {
            const Color& mc = mat->GetColor();
            // Renderer and material colours multiply per channel, so alphas of 0.5 and 0.5 give
            // 0.25.
            c = Color(c.r * mc.r, c.g * mc.g, c.b * mc.b, c.a * mc.a);
        }
        s.color = c;
        float fill = r->FillAmount();
        // The fill applies only when the shared material carries the fill property; otherwise the
        // record keeps its own defaults, whatever the renderer's fill amount is.
        if (r->SharedMaterial() && r->SharedMaterial()->HasFloat(SpriteRenderer::FILL_AMOUNT)) {
            s.fill = r->GetFillMethod();
            s.fillAmount = fill;
        }
        s.billboard = r->Billboard();
        frame.worldSprites.push_back(s);
    }
}

void FrameBuilder::AddWorldTexts(RenderFrame& frame) {
    if (!m_Font)
        return;
    const FrameStepTuning& tuning = Tuning();
    RenderRegistry& reg = World::Current().GetSystem<RenderRegistry>();
    for (TextMesh* t : reg.textMeshes) {
        if (t->Text().empty())
            continue;
        CachedText& cached = Cache(t->GetInstanceID());
        // Only version and font size are compared here; colour, pivot, transform and world height
        // are read anew each frame and need no new layout.
        if (cached.version != t->Version() || cached.size != t->FontSize()) {
            TextSettings settings;
            settings.size = t->FontSize();
            settings.alignment = TextAlignment::Center;
            cached.layout.Build(*m_Font, t->Text(), settings);
            cached.version = t->Version();
            cached.size = t->FontSize();
        }
        WorldText w;
        w.layout = &cached.layout;
        w.font = m_Font;
        w.model = t->GetTransform()->LocalToWorldMatrix();
        float lineHeight = m_Font->LineHeight(t->FontSize());
        // World units per layout pixel: a world height of 0.5 over a line height of 50 gives 0.01.
        w.pixelSize = lineHeight > 0 ? t->WorldHeight() / lineHeight : 0.01f;
        w.pivot = t->Pivot();
        w.color = t->GetColor();
        w.outlineColor = tuning.worldTextOutlineColor;
        w.outlineWidth = t->FontSize() * tuning.worldTextOutlineWidth;
        w.billboard = t->Billboard();
        frame.worldTexts.push_back(w);
    }
}

void FrameBuilder::AddParticles(RenderFrame& frame) {
    RenderRegistry& reg = World::Current().GetSystem<RenderRegistry>();
    for (ParticleSystem* ps : reg.particleSystems) {
        if (ps->GetComponentInParent<UI::Canvas>())
            continue; // drawn with its canvas
        SpriteId sprite = ps->SpriteName() == "SoftDot" ? SpriteAtlas::SOFT_DOT : SpriteFor(ps->SpriteName());
        for (int i = 0; i < ps->LiveCount(); ++i) {
            const ParticleSystem::Particle& p = ps->LiveParticle(i);
            Particle out;
            out.position = p.position;
            out.size = ps->SizeOf(p);
            out.color = ps->ColorOf(p);
            out.rotation = p.rotation;
            out.sprite = sprite;
            out.additive = ps->Additive();
            frame.particles.push_back(out);
        }
    }
}

void FrameBuilder::AddInterface(RenderFrame& frame) {
    m_Canvases.clear();
    UI::EventSystem::Current().RootCanvases(m_Canvases);
    // Insertion sort: stable, in place, and the list is short.
    for (size_t i = 1; i < m_Canvases.size(); ++i)
        for (size_t j = i; j > 0 && m_Canvases[j]->SortOrder() < m_Canvases[j - 1]->SortOrder(); --j)
            std::swap(m_Canvases[j], m_Canvases[j - 1]);
    // Each canvas adds its graphics and then its particles before the next canvas starts, so
    // particles stay between their own canvas and those sorted after it.
    for (UI::Canvas* canvas : m_Canvases) {
        m_Graphics.clear();
        canvas->CollectGraphics(m_Graphics);
        for (UI::Graphic* g : m_Graphics)
            AddGraphic(frame, *g);
        AddCanvasParticles(frame, *canvas);
    }
}

void FrameBuilder::AddCanvasParticles(RenderFrame& frame, const UI::Canvas& canvas) {
    // Under a canvas, world units are screen pixels: particles become interface quads.
    RenderRegistry& reg = World::Current().GetSystem<RenderRegistry>();
    for (ParticleSystem* ps : reg.particleSystems) {
        const UI::Canvas* owner = ps->GetComponentInParent<UI::Canvas>();
        // Comparing root canvases lets particles under a nested canvas go out once, with the root
        // that contains it.
        if (!owner || owner->RootCanvas() != &canvas)
            continue;
        SpriteId sprite = ps->SpriteName() == "SoftDot" ? SpriteAtlas::SOFT_DOT : SpriteFor(ps->SpriteName());
        for (int i = 0; i < ps->LiveCount(); ++i) {
            const ParticleSystem::Particle& p = ps->LiveParticle(i);
            float size = ps->SizeOf(p);
            // The position is the quad's centre: a particle at (100, 50) with size 20 gets a rect
            // from (90, 40), 20 on each side.
            UiItem item = UiItem::Quad({p.position.x - size * 0.5f, p.position.y - size * 0.5f, size, size},
                                       sprite, ps->ColorOf(p));
            item.rotation = p.rotation;
            frame.ui.push_back(item);
        }
    }
}

void FrameBuilder::AddGraphic(RenderFrame& frame, UI::Graphic& graphic) {
    UI::RectTransform* rt = graphic.GetRectTransform();
    if (!rt)
        return;
    Rect rect = rt->ScreenRect();
    Color color = graphic.DrawColor();
    // This exit comes before any text lookup, so a faded or collapsed label costs no layout.
    if (color.a <= 0.001f || rect.width <= 0 || rect.height <= 0)
        return;
    if (auto* image = dynamic_cast<UI::Image*>(&graphic)) {
        UiItem item = UiItem::Quad(rect, SpriteFor(image->Sprite()), color);
        item.rotation = rt->EulerAngles().z;
        item.sliced = image->GetType() == UI::Image::Type::Sliced;
        if (image->GetType() == UI::Image::Type::Filled) {
            switch (image->GetFillMethod()) {
            case UI::Image::FillMethod::Horizontal:
                item.fill = FillMethod::Horizontal;
                break;
            case UI::Image::FillMethod::Vertical:
                item.fill = FillMethod::Vertical;
                break;
            case UI::Image::FillMethod::Radial360:
                item.fill = FillMethod::Radial;
                break;
            }
            item.fillAmount = image->FillAmount();
        }
        frame.ui.push_back(item);
        return;
    }
    auto* text = dynamic_cast<UI::Text*>(&graphic);
    if (!text || !m_Font || text->GetText().empty())
        return;
    const UI::Canvas* canvas = graphic.GetCanvas();
    float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    float size = text->FontSize() * scale;
    // Zero stands for no wrapping, so resizing the rect of an unwrapped label moves its block
    // without laying it out again.
    float width = text->Wrap() ? rect.width : 0.0f;
    CachedText& cached = Cache(text->GetInstanceID());
    // Size includes the canvas scale, so font size 20 at scale 1.5 is laid out at 30 and a scale
    // change rebuilds it. Alignment, line spacing and rich text are not compared: a change to them
    // reaches an existing layout only along with a new version, width or size.
    if (cached.version != text->Version() || cached.width != width || cached.size != size) {
        TextSettings settings;
        settings.size = size;
        settings.wrapWidth = width;
        float ax = UI::AnchorX(text->Alignment());
        settings.alignment = ax < 0.25f   ? TextAlignment::Left
                             : ax > 0.75f ? TextAlignment::Right
                                          : TextAlignment::Center;
        settings.lineSpacing = text->LineSpacing();
        settings.richText = text->RichText();
        cached.layout.Build(*m_Font, text->GetText(), settings);
        cached.version = text->Version();
        cached.width = width;
        cached.size = size;
    }
    Vector2 block = cached.layout.Size();
    float ax = UI::AnchorX(text->Alignment());
    float ay = UI::AnchorYFromTop(text->Alignment());
    // The block's top-left corner, placed inside the rect by the alignment.
    Vector2 topLeft(rect.x + (rect.width - block.x) * ax, rect.yMax() - (rect.height - block.y) * ay);
    UiItem item = UiItem::Text(cached.layout, *m_Font, topLeft, color);
    item.outlineColor = text->OutlineColor();
    // The outline fades with the label: its alpha 0.8 under a text alpha of 0.5 becomes 0.4.
    item.outlineColor.a *= color.a;
    item.outlineWidth = text->OutlineWidth() * scale;
    frame.ui.push_back(item);
}

// Runs after every pass. Layouts used by the current frame were marked through Cache, so only
// entries this frame does not point to are erased.
void FrameBuilder::DropUnseenTexts() {
    for (auto it = m_Texts.begin(); it != m_Texts.end();)
        it = it->second->seen ? std::next(it) : m_Texts.erase(it);
}

} // namespace Engine
