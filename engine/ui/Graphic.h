#pragma once
// Base of what an interface tree draws (images, text): a colour and whether it takes pointer hits.
// Graphics need a rect transform and a canvas above them to be drawn or hit.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::UI {

class Canvas;
class RectTransform;

class Graphic : public Engine::Component {
public:
    const Engine::Color& GetColor() const { return m_Color; }
    void SetColor(const Engine::Color& color) { m_Color = color; }
    // The colour's alpha alone; the colour channels stay.
    void SetAlpha(float alpha) { m_Color.a = alpha; }
    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool on) { m_RaycastTarget = on; }

    RectTransform* GetRectTransform() const;
    // The root canvas this graphic is drawn on, or null.
    const Canvas* GetCanvas() const;
    // The colour as drawn: its alpha times the alpha of the groups above.
    Engine::Color DrawColor() const;
    // Whether a screen point hits this graphic: inside its rectangle.
    virtual bool Raycast(Vector2 screenPoint) const;

    static void RegisterFields(Engine::FieldList<Graphic>& fields);

protected:
    Engine::Color m_Color = Engine::Color::White();
    bool m_RaycastTarget = true;
};

} // namespace Engine::UI
