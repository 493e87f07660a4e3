/*
 * Gathers what children ask for and writes the resulting places into their rect transforms. The
 * topmost group starts the work in LateUpdate; SetLayout places its children through the derived
 * class and then recurses into the groups among them. Size wishes travel up through PreferredSize,
 * final sizes travel down through SetLayout. Inactive or disabled elements and groups are treated
 * as absent.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Engine::UI {

namespace {
const LayoutElement* ElementOf(const RectTransform& t) {
    const LayoutElement* e = t.GetSceneObject()->GetComponent<LayoutElement>();
    return e && e->IsActiveAndEnabled() ? e : nullptr;
}
const LayoutGroup* GroupOf(const Transform& t) {
    const LayoutGroup* g = t.GetSceneObject()->GetComponent<LayoutGroup>();
    return g && g->IsActiveAndEnabled() ? g : nullptr;
}
} // namespace

void LayoutGroup::RegisterFields(Engine::FieldList<LayoutGroup>& fields) {
    fields.Add("m_Padding", &LayoutGroup::m_Padding);
    fields.Add("m_ChildAlignment", &LayoutGroup::m_ChildAlignment);
}

// Returns null for a child that takes no part; counting, measuring, placing and recursion all pass
// through this one test and so agree on the children.
RectTransform* LayoutGroup::LayoutChild(Transform& t) {
    auto* rect = dynamic_cast<RectTransform*>(&t);
    if (!rect || !rect->GetSceneObject()->ActiveInHierarchy())
        return nullptr;
    const LayoutElement* e = ElementOf(*rect);
    return e && e->IgnoreLayout() ? nullptr : rect;
}

RectTransform* LayoutGroup::OwnRect() const {
    return dynamic_cast<RectTransform*>(GetTransform());
}

int LayoutGroup::ChildCount() const {
    int n = 0;
    ForEachChild([&](RectTransform&) { ++n; });
    return n;
}

float LayoutGroup::MinSizeOf(const RectTransform& child, int axis) {
    const LayoutElement* e = ElementOf(child);
    return e && e->Min(axis) >= 0 ? e->Min(axis) : 0.0f;
}

// An explicit wish comes first, then a nested group's own measure, then the current rectangle. The
// minimum is a floor: preferred 50 with minimum 80 gives 80.
float LayoutGroup::PreferredSizeOf(const RectTransform& child, int axis) {
    float preferred;
    const LayoutElement* e = ElementOf(child);
    if (e && e->Preferred(axis) >= 0)
        preferred = e->Preferred(axis);
    else if (const LayoutGroup* g = GroupOf(child))
        preferred = g->PreferredSize(axis);
    else {
        const Engine::Rect r = child.GetRect();
        preferred = axis == 0 ? r.width : r.height;
    }
    return std::max(preferred, MinSizeOf(child, axis));
}

float LayoutGroup::FlexibleSizeOf(const RectTransform& child, int axis) {
    const LayoutElement* e = ElementOf(child);
    return e && e->Flexible(axis) >= 0 ? e->Flexible(axis) : 0.0f;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    Vector2 anchor = child.AnchorMin();
    // Both anchors meet on the left or top edge, so the size delta is the size itself, whatever
    // the parent's size.
    anchor[axis] = axis == 0 ? 0.0f : 1.0f;
    Vector2 anchorMax = child.AnchorMax();
    anchorMax[axis] = anchor[axis];
    child.SetAnchorMin(anchor);
    child.SetAnchorMax(anchorMax);
    Vector2 sizeDelta = child.SizeDelta();
    sizeDelta[axis] = size;
    child.SetSizeDelta(sizeDelta);
    Vector2 position = child.AnchoredPosition();
    const float pivot = child.Pivot()[axis];
    // The anchored position refers to the pivot, and y grows upward. With pos 10, size 40 and
    // pivot 0.5, x becomes 30 and y becomes -30.
    position[axis] = axis == 0 ? pos + size * pivot : -pos - size * (1.0f - pivot);
    child.SetAnchoredPosition(position);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? AnchorX(m_ChildAlignment) : AnchorYFromTop(m_ChildAlignment);
}

bool LayoutGroup::IsPlacedByParentGroup() const {
    const Transform* parent = GetTransform()->Parent();
    if (!parent || !GroupOf(*parent))
        return false;
    // A child that ignores layout is not reached by its parent group's recursion, so it has to lay
    // itself out.
    return LayoutChild(*GetTransform()) != nullptr;
}

void LayoutGroup::SetLayout() {
    // PlaceChildren implementations may dereference OwnRect(), so a group on a plain transform
    // stops here.
    if (!OwnRect())
        return;
    // Must come before the recursion: nested groups divide up the rectangle they are given here.
    PlaceChildren();
    ForEachChild([](RectTransform& child) {
        if (LayoutGroup* g = child.GetSceneObject()->GetComponent<LayoutGroup>();
            g && g->IsActiveAndEnabled())
            g->SetLayout();
    });
}

void LayoutGroup::LateUpdate() {
    if (!IsPlacedByParentGroup())
        SetLayout();
}

} // namespace Engine::UI
