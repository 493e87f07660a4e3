#pragma once
// Base of the layout groups: they place and size their direct children (active rect transforms
// that do not ignore layout) inside their own rectangle less the padding. Children are anchored to
// the group's upper-left corner. A group that is not itself placed by a parent group lays out its
// whole subtree of groups, top down, in LateUpdate; SetLayout() does it at once.
#include "engine/core/Behaviour.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace Engine::UI {

class RectTransform;

class LayoutGroup : public Engine::Behaviour {
public:
    const RectOffset& Padding() const { return m_Padding; }
    void SetPadding(const RectOffset& padding) { m_Padding = padding; }
    TextAnchor ChildAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor alignment) { m_ChildAlignment = alignment; }

    // Places the children, then lets the groups among them place theirs.
    void SetLayout();
    // The size this group asks for along an axis (0: width, 1: height).
    virtual float PreferredSize(int axis) const = 0;

    // What a child asks of its group along an axis.
    static float MinSizeOf(const RectTransform& child, int axis);
    static float PreferredSizeOf(const RectTransform& child, int axis);
    static float FlexibleSizeOf(const RectTransform& child, int axis);

    static void RegisterFields(Engine::FieldList<LayoutGroup>& fields);

protected:
    void LateUpdate() override;
    virtual void PlaceChildren() = 0;

    RectTransform* OwnRect() const;
    // The children that take part, in hierarchy order.
    template <typename F> void ForEachChild(F&& visit) const {
        for (Transform* t : GetTransform()->Children())
            if (RectTransform* child = LayoutChild(*t))
                visit(*child);
    }
    int ChildCount() const;
    // Puts a child `pos` in from the group's left (axis 0) or top (axis 1) edge, `size` long.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    // Alignment along an axis: 0 at the left or top, 1 at the right or bottom.
    float AlignmentOnAxis(int axis) const;

    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;

private:
    static RectTransform* LayoutChild(Transform& t);
    bool IsPlacedByParentGroup() const;
};

} // namespace Engine::UI
