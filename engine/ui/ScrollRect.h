#pragma once
// A scroll view: shows part of a larger content rectangle through a viewport and moves the
// content under a dragging finger, along the axes it allows. After the finger lifts the content
// glides on (inertia) and slows down; it is always kept so that it covers the viewport (content
// smaller than the viewport stays where its pivot puts it). Code may move the content's local
// position itself; SetVelocity({0, 0}) stops a glide first.
//
// The content is usually a child of the viewport (a child of the scroll view that clips);
// without a viewport the scroll view's own rectangle is the viewport.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace Engine::UI {

class RectTransform;

class ScrollRect : public Engine::Behaviour,
                   public IPointerDownHandler,
                   public IDragHandler,
                   public IPointerUpHandler {
    ENGINE_COMPONENT(ScrollRect)
public:
    RectTransform* Content() const { return m_Content.Get(); }
    void SetContent(RectTransform* content) { m_Content.Reset(content); }
    // The viewport if one is set, else the scroll view's own rectangle.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { m_Viewport.Reset(viewport); }
    bool Horizontal() const { return m_Horizontal; }
    void SetHorizontal(bool on) { m_Horizontal = on; }
    bool Vertical() const { return m_Vertical; }
    void SetVertical(bool on) { m_Vertical = on; }
    bool Inertia() const { return m_Inertia; }
    void SetInertia(bool on) { m_Inertia = on; }
    // The part of the glide speed left after one second.
    float DecelerationRate() const { return m_DecelerationRate; }
    void SetDecelerationRate(float rate) { m_DecelerationRate = Math::Clamp01(rate); }
    // Content units per second.
    Vector2 Velocity() const { return m_Velocity; }
    void SetVelocity(Vector2 velocity) { m_Velocity = velocity; }
    void StopMovement() { m_Velocity = Vector2(0.0f); }
    bool IsDragging() const { return m_Dragging; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    void LateUpdate() override;

private:
    // A point on the screen in the content's parent's units.
    Vector2 ToContentParent(Vector2 screenPoint) const;
    // How far the content must move to cover the viewport from `position`, on the allowed axes.
    Vector2 ClampOffset(Vector2 position) const;
    void SetContentPosition(Vector2 position);

    Engine::Ref<RectTransform> m_Content;
    Engine::Ref<RectTransform> m_Viewport;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;

    Vector2 m_Velocity{0.0f};
    bool m_Dragging = false;
    Vector2 m_PointerStart{0.0f};
    Vector2 m_ContentStart{0.0f};
    Vector2 m_PreviousPosition{0.0f};
};

} // namespace Engine::UI
