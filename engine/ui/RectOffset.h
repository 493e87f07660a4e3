#pragma once
// Insets from the four edges of a rectangle, in its units (a layout group's padding).
#include "engine/scene/FieldReader.h"

namespace Engine::UI {

struct RectOffset {
    float m_Left = 0;
    float m_Right = 0;
    float m_Top = 0;
    float m_Bottom = 0;

    float Horizontal() const { return m_Left + m_Right; }
    float Vertical() const { return m_Top + m_Bottom; }
    // Along an axis (0: x, 1: y): the total, and the inset at the start (left, or top).
    float Total(int axis) const { return axis == 0 ? Horizontal() : Vertical(); }
    float Start(int axis) const { return axis == 0 ? m_Left : m_Top; }

    static void RegisterFields(Engine::FieldList<RectOffset>& fields) {
        fields.Add("m_Left", &RectOffset::m_Left);
        fields.Add("m_Right", &RectOffset::m_Right);
        fields.Add("m_Top", &RectOffset::m_Top);
        fields.Add("m_Bottom", &RectOffset::m_Bottom);
    }
};

} // namespace Engine::UI
