/*
 * Registers the image display with the fields of its shared base.
 */
#include "NumberUIImage.h"

ENGINE_REGISTER_COMPONENT(NumberUIImage) {
    fields.Base<NumberSlotsDisplay<SpriteListDisplayImage>>();
}
