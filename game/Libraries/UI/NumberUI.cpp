/*
 * Shows an integer in a text element, either at once or by counting towards it over time. Changes
 * to the shown number pass through SetDisplayValue, which clamps it and redraws only when it
 * differs. A timed SetValue only records the start, end and duration; UpdateMain then advances the
 * count on each call until the duration is used up. A duration of zero means that no count is
 * running.
 */
#include "Libraries/UI/NumberUI.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"

#include <fmt/format.h>

namespace Libraries::UI {

ENGINE_REGISTER_COMPONENT(NumberUI) {
    fields.Add("m_Text", &NumberUI::m_Text);
    fields.Add("m_MinValue", &NumberUI::m_MinValue);
    fields.Add("m_MaxValue", &NumberUI::m_MaxValue);
    fields.Add("m_Value", &NumberUI::m_Value);
    fields.Add("m_DisplayValue", &NumberUI::m_DisplayValue);
    fields.Add("m_StartValue", &NumberUI::m_StartValue);
    fields.Add("m_EndValue", &NumberUI::m_EndValue);
    fields.Add("m_ElapsedTime", &NumberUI::m_ElapsedTime);
    fields.Add("m_Duration", &NumberUI::m_Duration);
    fields.Add("m_Format", &NumberUI::m_Format);
}

namespace {
// Truncates toward zero; beyond the int range it saturates instead of wrapping.
int ToInt(float value) {
    // INT_MAX has no exact float, so the test is against 2^31; casting a float outside the int
    // range is undefined.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}
} // namespace

void NumberUI::Awake() {
    if (!m_Text)
        Engine::Log::Error("NumberUI on '{}': m_Text is not set; the number is not shown",
                           GetSceneObject()->Name());
    CheckFormat();
}

int NumberUI::Clamp(int value) const {
    if (value < m_MinValue)
        return m_MinValue;
    if (value > m_MaxValue)
        return m_MaxValue;
    return value;
}

void NumberUI::SetDisplayValue(int value) {
    const int clamped = Clamp(value);
    if (clamped == m_DisplayValue)
        return;
    m_DisplayValue = clamped;
    Redraw();
}

void NumberUI::CheckFormat() {
    m_IsFormatChecked = true;
    if (m_Format.empty())
        return;
    std::string problem;
    // Formatting without an argument succeeds only when the text has no field, so success here is
    // the error. A throw leads to a second try with 0, which "{:05}" passes and a malformed field
    // does not.
    try {
        // A format that needs no value has no field for the number ("D5", "N0",
        // "#,##0"): it would show its own letters instead of the number.
        (void)fmt::format(fmt::runtime(m_Format));
        problem = "it has no {} field for the number";
    } catch (const fmt::format_error&) {
        try {
            (void)fmt::format(fmt::runtime(m_Format), 0);
            return;
        } catch (const fmt::format_error& error) {
            problem = error.what();
        }
    }
    Engine::Log::Error("NumberUI on '{}': format '{}' is broken ({}); plain decimal is shown",
                       GetSceneObject()->Name(), m_Format, problem);
    // An empty format selects the plain branch in Redraw, so the rejected one is not formatted
    // again.
    m_Format.clear();
}

void NumberUI::Redraw() {
    Engine::UI::Text* text = m_Text.Get();
    if (!text)
        return;
    // A component set up while its object was inactive has not been awoken yet.
    if (!m_IsFormatChecked)
        CheckFormat();
    text->SetText(m_Format.empty() ? fmt::format("{}", m_DisplayValue)
                                   : fmt::format(fmt::runtime(m_Format), m_DisplayValue));
}

void NumberUI::Init() {
    Init(m_MinValue);
}

void NumberUI::Init(int value) {
    SetValueClamped(value);
    SetDisplayValue(value);
    // SetDisplayValue skips drawing when the number is unchanged, so the first text needs this
    // call.
    Redraw();
}

void NumberUI::UpdateMain() {
    if (m_Duration <= 0.0f)
        return;
    m_ElapsedTime += Engine::Time::DeltaTime();
    // Counting from 0 to 100 over 2 seconds, 0.5 seconds elapsed gives t = 0.25 and shows 25.
    const float t = Engine::Math::Clamp01(m_ElapsedTime / m_Duration);
    SetDisplayValue(
        ToInt(Engine::Math::Lerp(static_cast<float>(m_StartValue), static_cast<float>(m_EndValue), t)));
    if (t >= 1.0f)
        m_Duration = 0.0f;
}

void NumberUI::SetFormat(const std::string& format) {
    m_Format = format;
    CheckFormat();
    Redraw();
}

void NumberUI::SetValue(int value) {
    SetValueClamped(value);
    SetDisplayValue(value);
    // Ends a running count, which would otherwise overwrite this number at the next UpdateMain.
    m_Duration = 0.0f;
}

void NumberUI::SetValue(int value, float duration) {
    SetValueClamped(value);
    m_Duration = duration;
    m_ElapsedTime = 0.0f;
    // Starts from the number on screen, so a count begun during another continues without a jump.
    m_StartValue = m_DisplayValue;
    m_EndValue = value;
}

void NumberUI::SetMinValue(int minValue) {
    m_MinValue = minValue;
    SetValueClamped(m_Value);
    // Clamps the shown number again: a 3 on screen becomes 5 when the minimum rises to 5.
    SetDisplayValue(m_DisplayValue);
}

void NumberUI::SetMaxValue(int maxValue) {
    m_MaxValue = maxValue;
    SetValueClamped(m_Value);
    SetDisplayValue(m_DisplayValue);
}

void NumberUI::Complate() {
    if (m_Duration <= 0.0f)
        return;
    SetValueClamped(m_EndValue);
    SetDisplayValue(m_EndValue);
    m_Duration = 0.0f;
}

} // namespace Libraries::UI
