#pragma once
// Base of the debug menu sliders: a label "title: value", a slider and a text field for typing a
// value, bound to a getter and a setter. Every change of the slider goes to the label and the
// setter; a typed value that parses moves the slider (clamped to its range).
#include "Debugs/IDebugValueUpdatable.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace Debugs {

template <typename T> class DebugSliderBase : public Engine::Component, public IDebugValueUpdatable {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    // Binds the title and the value (either function may be empty). The kinds then set the range
    // and show the value.
    virtual void Init(const std::string& title, Getter getter, Setter setter, T min, T max);
    void UpdateValue(bool isForceUpdate) override = 0;
    // The slider's value changed to `value`.
    virtual void OnValueChanged(float value) = 0;
    // Editing of the text field ended with `text`.
    virtual void OnEndEdit(const std::string& text) = 0;

    const std::string& Title() const { return m_Title; }
    Engine::UI::Slider* Slider() const { return m_Slider.Get(); }
    Engine::UI::InputField* InputField() const { return m_InputField.Get(); }

    static void RegisterFields(Engine::FieldList<DebugSliderBase<T>>& fields) {
        fields.Add("m_Text", &DebugSliderBase<T>::m_Text);
        fields.Add("m_Slider", &DebugSliderBase<T>::m_Slider);
        fields.Add("m_InputField", &DebugSliderBase<T>::m_InputField);
        fields.Add("m_Title", &DebugSliderBase<T>::m_Title);
    }

protected:
    void OnDestroy() override {
        m_ValueConnection.Disconnect();
        m_EndEditConnection.Disconnect();
    }

    // Sets the range without reporting: a value clamped into the new range must not reach the
    // setter before the bound value has been read.
    void SetRange(float min, float max, bool wholeNumbers) {
        if (!m_Slider)
            return;
        m_IsSettingRange = true;
        m_Slider->SetWholeNumbers(wholeNumbers);
        m_Slider->SetMinValue(min);
        m_Slider->SetMaxValue(max);
        m_IsSettingRange = false;
    }
    void SetLabel(const std::string& text) {
        if (m_Text)
            m_Text->SetText(text);
    }

    Engine::Ref<Engine::UI::Text> m_Text;
    Engine::Ref<Engine::UI::Slider> m_Slider;
    Engine::Ref<Engine::UI::InputField> m_InputField;
    std::string m_Title;
    Getter m_Getter;
    Setter m_Setter;
    bool m_IsRegistedEvent = false;

private:
    void HandleValueChanged(float value) {
        if (!m_IsSettingRange)
            OnValueChanged(value);
    }
    void HandleEndEdit(const std::string& text) { OnEndEdit(text); }

    bool m_IsSettingRange = false;
    Engine::Connection m_ValueConnection;
    Engine::Connection m_EndEditConnection;
};

template <typename T>
void DebugSliderBase<T>::Init(const std::string& title, Getter getter, Setter setter, T /*min*/, T /*max*/) {
    m_Title = title;
    m_Getter = std::move(getter);
    m_Setter = std::move(setter);
    if (m_IsRegistedEvent)
        return;
    m_IsRegistedEvent = true;
    if (m_Slider)
        m_ValueConnection = m_Slider->OnValueChanged().Connect(this, &DebugSliderBase<T>::HandleValueChanged);
    else
        Engine::Log::Error("{} on '{}': m_Slider is not set; '{}' shows and sets nothing", TypeName(),
                           GetSceneObject()->Name(), title);
    if (m_InputField)
        m_EndEditConnection = m_InputField->OnEndEdit().Connect(this, &DebugSliderBase<T>::HandleEndEdit);
    else
        Engine::Log::Error("{} on '{}': m_InputField is not set; no value can be typed into '{}'", TypeName(),
                           GetSceneObject()->Name(), title);
}

} // namespace Debugs
