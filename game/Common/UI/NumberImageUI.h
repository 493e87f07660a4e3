#pragma once
// A number in interface images, one digit object per digit, cloned from the first as needed.
#include "Common/UI/DigitImage.h"
#include "Common/UI/NumberDigitsDisplay.h"

namespace Common::UI {

class NumberImageUI : public NumberDigitsDisplay<DigitImage> {
    ENGINE_COMPONENT(NumberImageUI)
};

} // namespace Common::UI
