/*
 * Binds a slider, which holds a float, to an int read by a getter and written by a setter. Values
 * are converted at each crossing: UpdateValue compares as int, and OnValueChanged hands an int to
 * the label and the setter.
 */
#include "Debugs/DebugIntSlider.h"

#include <charconv>
#include <fmt/format.h>
#include <string_view>

namespace Debugs {

ENGINE_REGISTER_COMPONENT(DebugIntSlider) {
    fields.Base<DebugSliderBase<int>>();
}

namespace {
bool ParseInt(std::string_view text, int& out) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return false;
    text = text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    // Text such as "12x" puts 12 in out and still returns false, so the result must be checked
    // before out is used. A number too large for an int also fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}
} // namespace

void DebugIntSlider::Init(const std::string& title, Getter getter, Setter setter, int min, int max) {
    DebugSliderBase<int>::Init(title, std::move(getter), std::move(setter), min, max);
    SetRange(static_cast<float>(min), static_cast<float>(max), true);
    UpdateValue(true);
}

void DebugIntSlider::UpdateValue(bool isForceUpdate) {
    if (!m_Slider)
        return;
    const int current = static_cast<int>(m_Slider->Value());
    if (m_Getter) {
        const int value = m_Getter();
        if (value != current) {
            m_Slider->SetValue(static_cast<float>(value));
            // Returning here keeps a forced update from reporting current, which was read before
            // the slider changed.
            return;
        }
    }
    // Reached when the getter agrees with the slider or there is none; forcing then refreshes the
    // label and calls the setter with the unchanged value.
    if (isForceUpdate)
        OnValueChanged(static_cast<float>(current));
}

void DebugIntSlider::OnValueChanged(float value) {
    // The cast drops the fraction, so 2.9 is shown and set as 2.
    const int v = static_cast<int>(value);
    SetLabel(fmt::format("{}: {}", m_Title, v));
    if (m_Setter)
        m_Setter(v);
}

void DebugIntSlider::OnEndEdit(const std::string& text) {
    int value = 0;
    if (m_Slider && ParseInt(text, value))
        m_Slider->SetValue(static_cast<float>(value));
}

} // namespace Debugs
