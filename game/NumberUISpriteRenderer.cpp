/*
 * Registers the sprite-renderer display with the fields of its shared base.
 */
#include "NumberUISpriteRenderer.h"

ENGINE_REGISTER_COMPONENT(NumberUISpriteRenderer) {
    fields.Base<NumberSlotsDisplay<SpriteListDisplaySpriteRenderer>>();
}
