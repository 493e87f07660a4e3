/*
 * Runs the base's placement once per axis, 0 then 1, with the flag PreferredSize also passes.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup) {
    fields.Base<HorizontalOrVerticalLayoutGroup>();
}

void VerticalLayoutGroup::PlaceChildren() {
    PlaceAlong(0, true);
    PlaceAlong(1, true);
}

} // namespace Engine::UI
