#pragma once
// Lays its children out in cells of one size, row by row from the upper left. The number of
// columns is fixed, follows from a fixed number of rows, or (flexible) is as many as fit the
// width. The block of cells is placed in the room by the child alignment.
#include "engine/ui/LayoutGroup.h"

namespace Engine::UI {

class GridLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(GridLayoutGroup)
public:
    enum class Constraint : int { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 CellSize() const { return m_CellSize; }
    void SetCellSize(Vector2 size) { m_CellSize = size; }
    Vector2 Spacing() const { return m_Spacing; }
    void SetSpacing(Vector2 spacing) { m_Spacing = spacing; }
    Constraint GetConstraint() const { return m_Constraint; }
    void SetConstraint(Constraint constraint) { m_Constraint = constraint; }
    int ConstraintCount() const { return m_ConstraintCount; }
    void SetConstraintCount(int count) { m_ConstraintCount = count > 0 ? count : 1; }

    // Columns the children are laid out in with the group's current width.
    int ColumnCount() const;
    float PreferredSize(int axis) const override;

protected:
    void PlaceChildren() override;

private:
    int ColumnsFor(int childCount, float width) const;

    Vector2 m_CellSize{100.0f, 100.0f};
    Vector2 m_Spacing{0.0f, 0.0f};
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = 2;
};

} // namespace Engine::UI
