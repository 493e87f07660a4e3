/*
 * Registers the image number display with the fields of its base template.
 */
#include "Common/UI/NumberImageUI.h"

namespace Common::UI {

ENGINE_REGISTER_COMPONENT(NumberImageUI) {
    fields.Base<NumberDigitsDisplay<DigitImage>>();
}

} // namespace Common::UI
