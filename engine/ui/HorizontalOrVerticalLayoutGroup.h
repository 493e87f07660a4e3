#pragma once
// A row or a column of children with spacing between them.
//
// Along the row (or column): children that the group sizes (child control) get their preferred
// sizes, shrunk towards their minimums when the room is short, and share what is left by their
// flexible sizes (force expand counts every child as flexible 1). Children it does not size keep
// theirs; with force expand their slots still share the spare room. Across: a sized child fills
// the room when it is flexible (or force expand is on), else takes its preferred size up to the
// room; everything is placed in the room by the child alignment.
#include "engine/ui/LayoutGroup.h"

namespace Engine::UI {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return m_Spacing; }
    void SetSpacing(float spacing) { m_Spacing = spacing; }
    bool ChildControlWidth() const { return m_ChildControlWidth; }
    void SetChildControlWidth(bool on) { m_ChildControlWidth = on; }
    bool ChildControlHeight() const { return m_ChildControlHeight; }
    void SetChildControlHeight(bool on) { m_ChildControlHeight = on; }
    bool ChildForceExpandWidth() const { return m_ChildForceExpandWidth; }
    void SetChildForceExpandWidth(bool on) { m_ChildForceExpandWidth = on; }
    bool ChildForceExpandHeight() const { return m_ChildForceExpandHeight; }
    void SetChildForceExpandHeight(bool on) { m_ChildForceExpandHeight = on; }

    static void RegisterFields(Engine::FieldList<HorizontalOrVerticalLayoutGroup>& fields);

protected:
    // Axis 0 is x, 1 is y; `vertical` says which one runs along the column.
    float PreferredAlong(int axis, bool vertical) const;
    void PlaceAlong(int axis, bool vertical);

    float m_Spacing = 0.0f;
    bool m_ChildControlWidth = false;
    bool m_ChildControlHeight = false;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;

private:
    bool Controls(int axis) const { return axis == 0 ? m_ChildControlWidth : m_ChildControlHeight; }
    bool Expands(int axis) const { return axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight; }
    // The size a child takes up along an axis when the group does not size it.
    static float CurrentSize(const RectTransform& child, int axis);
};

} // namespace Engine::UI
