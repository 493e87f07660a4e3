#pragma once
// A value between a minimum and a maximum, optionally whole numbers only. A finger pressing or
// dragging on it sets the value from where it is along the slider's track (the handle's parent
// rectangle, else the fill's parent, else the slider's own). The fill rectangle is stretched and
// the handle placed to show the value.
#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {

class RectTransform;

class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
    ENGINE_COMPONENT(Slider)
public:
    enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    float Value() const { return m_Value; }
    // Clamped to the range (and rounded for whole numbers); OnValueChanged runs when it changes.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    float MinValue() const { return m_MinValue; }
    void SetMinValue(float v);
    float MaxValue() const { return m_MaxValue; }
    void SetMaxValue(float v);
    bool WholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool on);
    Direction GetDirection() const { return m_Direction; }
    void SetDirection(Direction direction);
    // The rectangle stretched from the start of the track to the value, and the one placed at it.
    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);
    RectTransform* FillRect() const { return m_FillRect.Get(); }
    Engine::Signal<float>& OnValueChanged() { return m_OnValueChanged; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    float Clamp(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screenPoint);
    bool IsVertical() const;
    bool IsReversed() const;

    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    float m_Value = 0.0f;
    Direction m_Direction = Direction::LeftToRight;
    Engine::Ref<RectTransform> m_FillRect;
    Engine::Ref<RectTransform> m_HandleRect;
    Engine::Action<float> m_OnValueChanged;
};

} // namespace Engine::UI
