/*
 * Ties a graphic to its surroundings: the rect transform gives the hit area, the canvas above
 * gives the root, and the groups above fade the colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void Graphic::RegisterFields(Engine::FieldList<Graphic>& fields) {
    fields.Add("m_Color", &Graphic::m_Color);
    fields.Add("m_RaycastTarget", &Graphic::m_RaycastTarget);
}

RectTransform* Graphic::GetRectTransform() const {
    return dynamic_cast<RectTransform*>(GetTransform());
}

const Canvas* Graphic::GetCanvas() const {
    const Canvas* canvas = GetComponentInParent<Canvas>();
    // The canvas found first may be nested in another, so its root is returned.
    return canvas ? canvas->RootCanvas() : nullptr;
}

Engine::Color Graphic::DrawColor() const {
    Engine::Color c = m_Color;
    c.a *= CanvasGroup::AlphaInHierarchy(*GetSceneObject());
    return c;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    const RectTransform* rect = GetRectTransform();
    // Without a rect transform the graphic is never hit.
    return rect && rect->ContainsScreenPoint(screenPoint);
}

} // namespace Engine::UI
