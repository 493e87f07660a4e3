#pragma once
// The root of an interface tree, drawn over the 3D view in screen space. Root canvases are drawn
// by sort order (higher on top; equal orders in the order they were enabled), and inside a canvas
// later objects in the hierarchy are drawn over earlier ones and over their parents.
//
// Scaling: with a reference resolution the canvas scales its units so that this resolution fits
// the screen (matching width at 0, height at 1, geometric blend between); without one, a constant
// scale factor applies. A canvas inside another canvas only groups: the root one decides.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

#include <vector>

namespace Engine::UI {

class Graphic;

class Canvas : public Engine::Component {
    ENGINE_COMPONENT(Canvas)
public:
    int SortOrder() const { return m_SortOrder; }
    void SetSortOrder(int order) { m_SortOrder = order; }
    Vector2 ReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vector2 resolution) { m_ReferenceResolution = resolution; }
    float MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { m_MatchWidthOrHeight = Math::Clamp01(match); }
    void SetScaleFactor(float factor) { m_ScaleFactor = factor > 0 ? factor : 1.0f; }
    // Screen pixels per canvas unit, taken from the root canvas.
    float ScaleFactor() const;

    bool IsRootCanvas() const;
    // The outermost canvas above (or at) this one.
    const Canvas* RootCanvas() const;
    // The graphics of this canvas's tree in draw order, active and enabled ones only.
    void CollectGraphics(std::vector<Graphic*>& out) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_SortOrder = 0;
    Vector2 m_ReferenceResolution{0.0f, 0.0f};
    float m_MatchWidthOrHeight = 0.0f;
    float m_ScaleFactor = 1.0f;
};

} // namespace Engine::UI
