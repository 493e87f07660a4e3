#pragma once
// Lays its children in a column, top to bottom.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace Engine::UI {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(VerticalLayoutGroup)
public:
    float PreferredSize(int axis) const override { return PreferredAlong(axis, true); }

protected:
    void PlaceChildren() override;
};

} // namespace Engine::UI
