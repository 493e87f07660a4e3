/*
 * Hands the value straight to the slider's own silent setter.
 */
#include "SliderExtension.h"

void SliderExtension::SetValueWithoutNotify(Engine::UI::Slider& slider, float value) {
    slider.SetValueWithoutNotify(value);
}
