#pragma once
// A number in a text label that counts smoothly from one value to another. Its
// owner calls UpdateMain every frame; the label is rebuilt only when the shown
// value changes.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <climits>
#include <string>

namespace Libraries::UI {

class NumberUI : public Engine::Component {
    ENGINE_COMPONENT(NumberUI)
public:
    // Init(m_MinValue).
    void Init();
    // Shows value at once and draws the label even when it already shows it.
    void Init(int value);
    // Advances a running count by the scaled frame time.
    void UpdateMain();
    // An fmt format string with the value as its one argument ("{:05}", "{} pt");
    // empty shows plain decimal. It is checked here (and at load for one from the
    // scene), not at each redraw: a broken format, or one without a field for the
    // number ("D5"), is reported once and dropped, and plain decimal is shown.
    void SetFormat(const std::string& format);
    // Shows value at once; a running count stops.
    void SetValue(int value);
    // Counts from the shown value to value over duration seconds; 0 or less
    // changes only Value.
    void SetValue(int value, float duration);
    void SetMinValue(int minValue);
    void SetMaxValue(int maxValue);
    // Ends a running count at its end value.
    void Complate();

    // The target value.
    int Value() const { return m_Value; }
    // The value on screen.
    int DisplayValue() const { return m_DisplayValue; }

protected:
    void Awake() override;

private:
    int Clamp(int value) const;
    void SetValueClamped(int value) { m_Value = Clamp(value); }
    void SetDisplayValue(int value);
    // Reports and drops a format that cannot show the number.
    void CheckFormat();
    void Redraw();

    Engine::Ref<Engine::UI::Text> m_Text;
    int m_MinValue = 0;
    int m_MaxValue = INT_MAX;
    int m_Value = 0;
    int m_DisplayValue = 0;
    int m_StartValue = 0;
    int m_EndValue = 0;
    float m_ElapsedTime = 0.0f;
    float m_Duration = 0.0f;
    std::string m_Format;
    bool m_IsFormatChecked = false;
};

} // namespace Libraries::UI
