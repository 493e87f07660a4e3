/*
 * Holds a clamped value and shows it through the anchors of a fill and a handle rectangle. A
 * pointer position becomes a fraction of the track, then a value, and ends in Set like the other
 * changes made after Awake. The direction matters only where the pointer is read and where the
 * anchors are written; the value itself does not depend on it.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(Slider) {
    fields.Base<Selectable>();
    fields.Add("m_MinValue", &Slider::m_MinValue);
    fields.Add("m_MaxValue", &Slider::m_MaxValue);
    fields.Add("m_WholeNumbers", &Slider::m_WholeNumbers);
    fields.Add("m_Value", &Slider::m_Value);
    fields.Add("m_Direction", &Slider::m_Direction);
    fields.Add("m_FillRect", &Slider::m_FillRect);
    fields.Add("m_HandleRect", &Slider::m_HandleRect);
}

// Assigns the field directly instead of calling Set, so bringing the starting value into range
// does not notify listeners.
void Slider::Awake() {
    m_Value = Clamp(m_Value);
    UpdateVisuals();
}

float Slider::Clamp(float value) const {
    // A NaN becomes the minimum, since fmax returns its other argument. Halves round away from
    // zero, so 2.5 gives 3.
    float v = std::fmin(std::fmax(value, m_MinValue), m_MaxValue);
    return m_WholeNumbers ? std::round(v) : v;
}

void Slider::Set(float value, bool notify) {
    const float v = Clamp(value);
    // Compared after clamping, so dragging on past the end of the track does not notify again.
    // Listeners run last and see the new value already shown.
    if (v == m_Value)
        return;
    m_Value = v;
    UpdateVisuals();
    if (notify)
        m_OnValueChanged.Invoke(m_Value);
}

float Slider::NormalizedValue() const {
    return Math::InverseLerp(m_MinValue, m_MaxValue, m_Value);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Math::Lerp(m_MinValue, m_MaxValue, t));
}

void Slider::SetMinValue(float v) {
    if (v == m_MinValue)
        return;
    m_MinValue = v;
    Set(m_Value, true);
    // Set redraws only if the value changed, but the new minimum shifts the fraction even for the
    // same value: 5 is at 0.5 in 0 to 10 and at about 0.17 in 4 to 10.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == m_MaxValue)
        return;
    m_MaxValue = v;
    Set(m_Value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    if (on == m_WholeNumbers)
        return;
    m_WholeNumbers = on;
    Set(m_Value, true);
}

void Slider::SetDirection(Direction direction) {
    m_Direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* fill) {
    m_FillRect.Reset(fill);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    m_HandleRect.Reset(handle);
    UpdateVisuals();
}

bool Slider::IsVertical() const {
    return m_Direction == Direction::BottomToTop || m_Direction == Direction::TopToBottom;
}

bool Slider::IsReversed() const {
    return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
}

void Slider::UpdateVisuals() {
    const int axis = IsVertical() ? 1 : 0;
    const float t = NormalizedValue();
    if (RectTransform* fill = m_FillRect.Get()) {
        // At t 0.25 the fill spans 0 to 0.25 of its parent, or 0.75 to 1 when reversed; across the
        // slider it spans the full parent.
        Vector2 lo(0.0f), hi(1.0f);
        if (IsReversed())
            lo[axis] = 1.0f - t;
        else
            hi[axis] = t;
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = m_HandleRect.Get()) {
        Vector2 lo(0.0f), hi(1.0f);
        // Equal anchors make the reference box a point along the slider, so the handle's length
        // there comes from its size delta alone.
        lo[axis] = hi[axis] = IsReversed() ? 1.0f - t : t;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

void Slider::SetFromPointer(Vector2 screenPoint) {
    const RectTransform* track = nullptr;
    // The handle's anchors are fractions of its parent, so measuring the pointer on that same
    // rectangle puts the handle under the finger.
    if (RectTransform* handle = m_HandleRect.Get())
        track = handle->ParentRect();
    if (!track)
        if (RectTransform* fill = m_FillRect.Get())
            track = fill->ParentRect();
    if (!track)
        track = dynamic_cast<const RectTransform*>(GetTransform());
    if (!track)
        return;
    const Engine::Rect r = track->ScreenRect();
    const int axis = IsVertical() ? 1 : 0;
    const float start = axis ? r.y : r.x;
    const float length = axis ? r.height : r.width;
    if (length <= 0)
        return;
    // On a track starting at x 100 and 200 wide, a point at x 150 gives 0.25, or 0.75 for a
    // reversed slider.
    float t = Math::Clamp01((screenPoint[axis] - start) / length);
    SetNormalizedValue(IsReversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (IsInteractable())
        SetFromPointer(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Checked at each event, so a slider disabled during a drag stops following the finger.
    if (IsInteractable())
        SetFromPointer(eventData.position);
}

} // namespace Engine::UI
