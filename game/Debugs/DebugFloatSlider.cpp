/*
 * Binds a slider to a float held elsewhere through a getter and a setter. UpdateValue brings the
 * getter's value to the slider, OnValueChanged writes the label and calls the setter, and typed
 * text reaches the slider through OnEndEdit.
 */
#include "Debugs/DebugFloatSlider.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <string_view>

namespace Debugs {

ENGINE_REGISTER_COMPONENT(DebugFloatSlider) {
    fields.Base<DebugSliderBase<float>>();
}

namespace {
bool ParseFloat(std::string_view text, float& out) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return false;
    text = text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
    // std::from_chars accepts a minus but no plus, so "+2" loses its sign here, while "+-2" keeps
    // it and is rejected.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used, so "1.5x" fails; the finite check is needed because from_chars
    // also reads "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}
} // namespace

void DebugFloatSlider::Init(const std::string& title, Getter getter, Setter setter, float min, float max) {
    DebugSliderBase<float>::Init(title, std::move(getter), std::move(setter), min, max);
    // The range is set before the bound value is put on the slider.
    SetRange(min, max, false);
    UpdateValue(true);
}

void DebugFloatSlider::UpdateValue(bool isForceUpdate) {
    if (!m_Slider)
        return;
    // Without a getter the slider's own value is used, so only a forced update does anything.
    const float value = m_Getter ? m_Getter() : m_Slider->Value();
    if (m_Slider->Value() != value)
        m_Slider->SetValue(value);
    else if (isForceUpdate)
        OnValueChanged(value);
}

void DebugFloatSlider::OnValueChanged(float value) {
    SetLabel(fmt::format("{}: {}", m_Title, value));
    if (m_Setter)
        m_Setter(value);
}

void DebugFloatSlider::OnEndEdit(const std::string& text) {
    float value = 0.0f;
    if (m_Slider && ParseFloat(text, value))
        m_Slider->SetValue(value);
}

} // namespace Debugs
