#include "SliderExtension.h"

#include <utility>

void SliderExtension::SetValueWithoutNotify(Engine::UI::Slider& slider, float value) {
    Engine::Action<float> handlers;
    std::swap(handlers, slider.OnValueChanged());
    slider.SetValue(value);
    std::swap(handlers, slider.OnValueChanged());
}
