/*
 * Moves a content rectangle under a dragging pointer and lets it glide after release. A press
 * records where pointer and content started, and a drag places the content from those two.
 * LateUpdate measures the speed during the drag and spends it once the pointer is up. Positions
 * from a drag or a glide pass through ClampOffset before they are written. Positions and velocity
 * are in the units of the content's parent.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(ScrollRect) {
    fields.Add("m_Content", &ScrollRect::m_Content);
    fields.Add("m_Viewport", &ScrollRect::m_Viewport);
    fields.Add("m_Horizontal", &ScrollRect::m_Horizontal);
    fields.Add("m_Vertical", &ScrollRect::m_Vertical);
    fields.Add("m_Inertia", &ScrollRect::m_Inertia);
    fields.Add("m_DecelerationRate", &ScrollRect::m_DecelerationRate);
}

namespace {

constexpr float STOP_SPEED = 1.0f; // a glide slower than this ends
// Rate at which the velocity nears the measured speed: a frame of 0.02 s closes a fifth of the
// gap, one of 0.1 s or more closes all of it.
constexpr float VELOCITY_FOLLOW = 10.0f;

// From one rectangle's local units to another's, through the world.
Vector2 Map(const Engine::Transform& from, const Engine::Transform& to, Vector2 point) {
    return Vector2(to.InverseTransformPoint(from.TransformPoint(Vector3(point, 0.0f))));
}

} // namespace

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* viewport = m_Viewport.Get())
        return viewport;
    return dynamic_cast<RectTransform*>(GetTransform());
}

Vector2 ScrollRect::ToContentParent(Vector2 screenPoint) const {
    const Engine::Transform* parent = m_Content ? m_Content->Parent() : nullptr;
    if (parent == nullptr)
        return screenPoint;
    return Vector2(parent->InverseTransformPoint(Vector3(screenPoint, 0.0f)));
}

// Compares the two rectangles in the viewport's local units, where its sides lie along the axes,
// and gives zero when the content, its parent or the viewport is missing.
Vector2 ScrollRect::ClampOffset(Vector2 position) const {
    const RectTransform* content = m_Content.Get();
    const RectTransform* viewport = Viewport();
    if (content == nullptr || viewport == nullptr || content->Parent() == nullptr)
        return Vector2(0.0f);
    const Engine::Transform& parent = *content->Parent();
    const Engine::Rect rect = content->GetRect();
    const Vector2 scale(content->LocalScale());
    // The position is where the content's pivot sits and the rect is relative to that pivot, so
    // the scaled corners can be added to it directly.
    const Vector2 low = Map(parent, *viewport, position + Vector2(rect.x, rect.y) * scale);
    const Vector2 high = Map(parent, *viewport, position + Vector2(rect.xMax(), rect.yMax()) * scale);
    // A negative scale can swap the corners, so they are sorted again.
    Vector2 contentMin = glm::min(low, high), contentMax = glm::max(low, high);
    const Engine::Rect view = viewport->GetRect();
    const Vector2 viewMin(view.x, view.y), viewMax(view.xMax(), view.yMax());
    const bool allowed[2] = {m_Horizontal, m_Vertical};

    Vector2 offset(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (!allowed[axis])
            continue;
        // Content smaller than the view counts as view-sized, grown around its pivot.
        float excess = (viewMax[axis] - viewMin[axis]) - (contentMax[axis] - contentMin[axis]);
        if (excess > 0.0f) {
            // With a view 100 high, content 60 high and pivot y 1, the excess of 40 all goes
            // below, which holds the content's top at the view's top.
            contentMin[axis] -= excess * content->Pivot()[axis];
            contentMax[axis] += excess * (1.0f - content->Pivot()[axis]);
        }
        // The content is now at least as large as the view, so only one side can show a gap:
        // content from 20 to 220 in a view from 0 to 100 moves by -20.
        if (contentMin[axis] > viewMin[axis])
            offset[axis] = viewMin[axis] - contentMin[axis];
        else if (contentMax[axis] < viewMax[axis])
            offset[axis] = viewMax[axis] - contentMax[axis];
    }
    if (offset == Vector2(0.0f))
        return offset;
    // The offset is a distance, so two mapped points are subtracted to cancel the translation
    // between the two spaces.
    return Map(*viewport, parent, viewMin + offset) - Map(*viewport, parent, viewMin);
}

// Needs the content to be set; the callers check that first.
void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* content = m_Content.Get();
    const Vector3 local = content->LocalPosition();
    if (Vector2(local) != position)
        content->SetLocalPosition(Vector3(position, local.z));
}

void ScrollRect::OnPointerDown(PointerEventData& eventData) {
    if (!m_Content || !IsActiveAndEnabled())
        return;
    m_Dragging = true;
    m_Velocity = Vector2(0.0f);
    m_PointerStart = ToContentParent(eventData.position);
    m_ContentStart = Vector2(m_Content->LocalPosition());
    m_PreviousPosition = m_ContentStart;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!m_Dragging || !m_Content)
        return;
    const Vector2 current(m_Content->LocalPosition());
    // Measured from the press and not from the last event, so movement lost to clamping does not
    // add up: a finger that overshoots the edge and returns finds the content where it was under
    // it.
    Vector2 position = m_ContentStart + ToContentParent(eventData.position) - m_PointerStart;
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    SetContentPosition(position + ClampOffset(position));
}

void ScrollRect::OnPointerUp(PointerEventData& /*eventData*/) {
    m_Dragging = false;
}

void ScrollRect::LateUpdate() {
    if (!m_Content)
        return;
    const float dt = Time::UnscaledDeltaTime();
    Vector2 position(m_Content->LocalPosition());
    if (m_Dragging) {
        if (dt > 0.0f) {
            const Vector2 measured = (position - m_PreviousPosition) / dt;
            // Smoothing keeps one uneven frame from deciding the glide, and a finger resting
            // before release lets the speed fade.
            m_Velocity += (measured - m_Velocity) * Math::Clamp01(dt * VELOCITY_FOLLOW);
        }
    } else {
        if (m_Inertia && dt > 0.0f) {
            // The power makes the slowdown independent of the frame rate: at 0.135, two steps of
            // half a second each keep about 0.367, together 0.135.
            m_Velocity *= std::pow(m_DecelerationRate, dt);
            if (glm::length(m_Velocity) < STOP_SPEED)
                m_Velocity = Vector2(0.0f);
            position += m_Velocity * dt;
        } else {
            m_Velocity = Vector2(0.0f);
        }
        // Runs without a glide too, so content moved by code or left short by a resize is brought
        // back. Hitting an edge ends the glide on that axis only.
        const Vector2 offset = ClampOffset(position);
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) {
                position[axis] += offset[axis];
                m_Velocity[axis] = 0.0f;
            }
        SetContentPosition(position);
    }
    m_PreviousPosition = Vector2(m_Content->LocalPosition());
}

} // namespace Engine::UI
