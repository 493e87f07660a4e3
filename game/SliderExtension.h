#pragma once
// Setting a slider's value without telling its listeners.
#include "engine/ui/Slider.h"

class SliderExtension {
public:
    // The slider's own silent set: its change handlers stay connected and are not called.
    static void SetValueWithoutNotify(Engine::UI::Slider& slider, float value);
};
