/*
 * Places the row in two independent passes, widths and horizontal positions first, then heights
 * and vertical positions.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup) {
    fields.Base<HorizontalOrVerticalLayoutGroup>();
}

void HorizontalLayoutGroup::PlaceChildren() {
    PlaceAlong(0, false);
    PlaceAlong(1, false);
}

} // namespace Engine::UI
