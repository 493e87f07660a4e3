#pragma once
// Setting a slider's value without telling its listeners.
#include "engine/ui/Slider.h"

class SliderExtension {
public:
    // The change handlers are swapped for an empty list while the value is set, then put back.
    static void SetValueWithoutNotify(Engine::UI::Slider& slider, float value);
};
