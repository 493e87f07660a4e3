#pragma once
// A number in a fixed row of world sprite digit slots, with alignment and an optional mark.
#include "NumberSlotsDisplay.h"
#include "SpriteListDisplaySpriteRenderer.h"

class NumberUISpriteRenderer : public NumberSlotsDisplay<SpriteListDisplaySpriteRenderer> {
    ENGINE_COMPONENT(NumberUISpriteRenderer)
};
