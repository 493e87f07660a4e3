/*
 * Measures and places children along one axis at a time, for a row or a column according to the
 * `vertical` flag. PlaceAlong treats the axis across the line child by child, but along the line
 * it first sums all sizes and then walks the children again with a running position. Both passes
 * must derive sizes in the same way, or the slots would not add up to the room. Nothing is cached
 * between calls, so each one reads the children's current wishes.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Engine::UI {

void HorizontalOrVerticalLayoutGroup::RegisterFields(
    Engine::FieldList<HorizontalOrVerticalLayoutGroup>& fields) {
    fields.Base<LayoutGroup>();
    fields.Add("m_Spacing", &HorizontalOrVerticalLayoutGroup::m_Spacing);
    fields.Add("m_ChildControlWidth", &HorizontalOrVerticalLayoutGroup::m_ChildControlWidth);
    fields.Add("m_ChildControlHeight", &HorizontalOrVerticalLayoutGroup::m_ChildControlHeight);
    fields.Add("m_ChildForceExpandWidth", &HorizontalOrVerticalLayoutGroup::m_ChildForceExpandWidth);
    fields.Add("m_ChildForceExpandHeight", &HorizontalOrVerticalLayoutGroup::m_ChildForceExpandHeight);
}

float HorizontalOrVerticalLayoutGroup::CurrentSize(const RectTransform& child, int axis) {
    const Engine::Rect r = child.GetRect();
    return axis == 0 ? r.width : r.height;
}

// Along the line sizes add up with a gap between neighbours; across it the largest child decides.
// Three children of 50 with spacing 10 and padding 5 on both sides ask for 150 + 20 + 10 = 180.
float HorizontalOrVerticalLayoutGroup::PreferredAlong(int axis, bool vertical) const {
    const bool along = axis == (vertical ? 1 : 0);
    const bool control = Controls(axis);
    float total = 0.0f;
    int n = 0;
    ForEachChild([&](RectTransform& child) {
        const float size = control ? PreferredSizeOf(child, axis) : CurrentSize(child, axis);
        total = along ? total + size : std::max(total, size);
        ++n;
    });
    if (along && n > 1)
        total += m_Spacing * static_cast<float>(n - 1);
    return total + m_Padding.Total(axis);
}

void HorizontalOrVerticalLayoutGroup::PlaceAlong(int axis, bool vertical) {
    const Engine::Rect own = OwnRect()->GetRect();
    const float room = (axis == 0 ? own.width : own.height) - m_Padding.Total(axis);
    const float start = m_Padding.Start(axis);
    const float alignment = AlignmentOnAxis(axis);
    const bool control = Controls(axis);
    const bool expand = Expands(axis);

    if (axis != (vertical ? 1 : 0)) {
        ForEachChild([&](RectTransform& child) {
            float size = CurrentSize(child, axis);
            if (control) {
                const float flexible =
                    expand ? std::max(FlexibleSizeOf(child, axis), 1.0f) : FlexibleSizeOf(child, axis);
                const float most = flexible > 0 ? room : PreferredSizeOf(child, axis);
                // The minimum is applied last and so wins over the room: with room 100, preferred
                // 140 and minimum 120, the size is 120. At alignment 0.5 the child then starts 10
                // before the padded edge.
                size = std::max(std::min(room, most), MinSizeOf(child, axis));
            }
            SetChildAlongAxis(child, axis, start + (room - size) * alignment, size);
        });
        return;
    }

    const int n = ChildCount();
    if (n == 0)
        return;
    // Gaps are taken off first because they never shrink; only the sizes give way.
    const float free = room - m_Spacing * static_cast<float>(n - 1);
    float sumMin = 0, sumPreferred = 0, sumFlexible = 0;
    ForEachChild([&](RectTransform& child) {
        const float preferred = control ? PreferredSizeOf(child, axis) : CurrentSize(child, axis);
        sumMin += control ? MinSizeOf(child, axis) : preferred;
        sumPreferred += preferred;
        sumFlexible += expand ? std::max(FlexibleSizeOf(child, axis), 1.0f) : FlexibleSizeOf(child, axis);
    });
    // Short of room: sized children shrink from preferred towards minimum together.
    const float shrink =
        sumPreferred > sumMin ? Math::Clamp01((free - sumMin) / (sumPreferred - sumMin)) : 1.0f;
    const float spare = std::max(free - sumPreferred, 0.0f);
    const bool shared = sumFlexible > 0 && spare > 0;

    // When flexible children share the spare room, their slots use it up and the line starts at
    // the padding. Otherwise the line is shifted as one block.
    float pos = start + (shared ? 0.0f : spare * alignment);
    ForEachChild([&](RectTransform& child) {
        const float preferred = control ? PreferredSizeOf(child, axis) : CurrentSize(child, axis);
        // With minimums summing to 100, preferred sizes to 200 and 150 free, `shrink` is 0.5 and
        // each child lands halfway between its two sizes.
        float size = control ? Math::LerpUnclamped(MinSizeOf(child, axis), preferred, shrink) : preferred;
        float slot = size;
        if (shared) {
            const float flexible =
                expand ? std::max(FlexibleSizeOf(child, axis), 1.0f) : FlexibleSizeOf(child, axis);
            // With 100 spare and flexible sizes 1 and 3, the slots grow by 25 and 75.
            slot += spare * flexible / sumFlexible;
            if (control)
                size = slot;
        }
        // A child narrower than its slot is aligned inside it, yet `pos` advances by the whole
        // slot.
        SetChildAlongAxis(child, axis, pos + (slot - size) * alignment, size);
        pos += slot + m_Spacing;
    });
}

} // namespace Engine::UI
