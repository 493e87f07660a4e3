#pragma once
// Lays its children in a row, left to right.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace Engine::UI {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(HorizontalLayoutGroup)
public:
    float PreferredSize(int axis) const override { return PreferredAlong(axis, false); }

protected:
    void PlaceChildren() override;
};

} // namespace Engine::UI
