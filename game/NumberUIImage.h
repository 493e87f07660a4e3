#pragma once
// A number in a fixed row of interface image digit slots, with alignment and an optional mark.
#include "NumberSlotsDisplay.h"
#include "SpriteListDisplayImage.h"

class NumberUIImage : public NumberSlotsDisplay<SpriteListDisplayImage> {
    ENGINE_COMPONENT(NumberUIImage)
};
