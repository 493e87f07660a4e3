/*
 * Lays children out in equal cells, row by row. ColumnsFor settles the column count for both the
 * size request and the placement, and the row count follows from it by rounding up, so a partly
 * filled last row still gets its full height.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(GridLayoutGroup) {
    fields.Base<LayoutGroup>();
    fields.Add("m_CellSize", &GridLayoutGroup::m_CellSize);
    fields.Add("m_Spacing", &GridLayoutGroup::m_Spacing);
    fields.Add("m_Constraint", &GridLayoutGroup::m_Constraint);
    fields.Add("m_ConstraintCount", &GridLayoutGroup::m_ConstraintCount);
}

int GridLayoutGroup::ColumnsFor(int childCount, float width) const {
    // Both counts are at least 1, so the divisions here and in the callers never see zero.
    const int n = std::max(childCount, 1);
    const int count = std::max(m_ConstraintCount, 1);
    switch (m_Constraint) {
    case Constraint::FixedColumnCount:
        return count;
    case Constraint::FixedRowCount:
        // Integer division rounded up: 7 children in 3 rows give (7 + 2) / 3 = 3 columns.
        return (n + count - 1) / count;
    case Constraint::Flexible:
        break;
    }
    const float step = m_CellSize.x + m_Spacing.x;
    // A row has one gap fewer than cells, so one spacing is added before dividing: width 320
    // without padding, cells of 100 and spacing 10 give 330 / 110 = 3. The small addend keeps an
    // exact fit from being rounded down to one column fewer.
    const int fit =
        step > 0 ? static_cast<int>(std::floor((width - m_Padding.Horizontal() + m_Spacing.x) / step + 1e-4f))
                 : n;
    return std::clamp(fit, 1, n);
}

int GridLayoutGroup::ColumnCount() const {
    const RectTransform* own = OwnRect();
    return ColumnsFor(ChildCount(), own ? own->GetRect().width : 0.0f);
}

float GridLayoutGroup::PreferredSize(int axis) const {
    const int n = ChildCount();
    int columns = ColumnCount();
    // The preferred width must not depend on the current one, so a flexible grid asks for a nearly
    // square block: 5 children want 3 columns. The height still uses the columns that fit the
    // current width.
    if (axis == 0 && m_Constraint == Constraint::Flexible)
        columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(std::max(n, 1)))));
    const int rows = n > 0 ? (n + columns - 1) / columns : 0;
    const int cells = axis == 0 ? std::min(columns, std::max(n, 1)) : rows;
    const float cell = m_CellSize[axis];
    const float gap = m_Spacing[axis];
    const float block =
        cells > 0 ? cell * static_cast<float>(cells) + gap * static_cast<float>(cells - 1) : 0.0f;
    return block + m_Padding.Total(axis);
}

void GridLayoutGroup::PlaceChildren() {
    const int n = ChildCount();
    if (n == 0)
        return;
    const Engine::Rect own = OwnRect()->GetRect();
    // Capped at the child count, so two children in a five-column grid are aligned as a block of
    // two, not five.
    const int columns = std::min(ColumnsFor(n, own.width), n);
    const int rows = (n + columns - 1) / columns;
    const Vector2 block(m_CellSize.x * static_cast<float>(columns) +
                            m_Spacing.x * static_cast<float>(columns - 1),
                        m_CellSize.y * static_cast<float>(rows) + m_Spacing.y * static_cast<float>(rows - 1));
    const Vector2 room(own.width - m_Padding.Horizontal(), own.height - m_Padding.Vertical());
    // The space left around the block is shared out by the alignment, and is negative when the
    // block is larger than the room.
    const Vector2 start(m_Padding.Start(0) + (room.x - block.x) * AlignmentOnAxis(0),
                        m_Padding.Start(1) + (room.y - block.y) * AlignmentOnAxis(1));
    int index = 0;
    ForEachChild([&](RectTransform& child) {
        // With 3 columns, index 4 lands in column 1 of row 1, both counted from zero.
        const int column = index % columns;
        const int row = index / columns;
        SetChildAlongAxis(child, 0, start.x + static_cast<float>(column) * (m_CellSize.x + m_Spacing.x),
                          m_CellSize.x);
        SetChildAlongAxis(child, 1, start.y + static_cast<float>(row) * (m_CellSize.y + m_Spacing.y),
                          m_CellSize.y);
        ++index;
    });
}

} // namespace Engine::UI
