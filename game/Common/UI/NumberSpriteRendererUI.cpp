/*
 * Registers the sprite number display with the fields of its base template.
 */
#include "Common/UI/NumberSpriteRendererUI.h"

namespace Common::UI {

ENGINE_REGISTER_COMPONENT(NumberSpriteRendererUI) {
    fields.Base<NumberDigitsDisplay<DigitSpriteRenderer>>();
}

} // namespace Common::UI
