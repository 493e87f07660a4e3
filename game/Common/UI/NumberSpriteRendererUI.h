#pragma once
// A number in world sprites, one digit object per digit, cloned from the first as needed.
#include "Common/UI/DigitSpriteRenderer.h"
#include "Common/UI/NumberDigitsDisplay.h"

namespace Common::UI {

class NumberSpriteRendererUI : public NumberDigitsDisplay<DigitSpriteRenderer> {
    ENGINE_COMPONENT(NumberSpriteRendererUI)
};

} // namespace Common::UI
