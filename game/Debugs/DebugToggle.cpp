/*
 * Keeps an on/off widget in step with a value owned elsewhere. Init stores the callbacks,
 * subscribes to the toggle and then forces a first refresh. Both user switches and refreshes end
 * in OnValueChanged, which tints the image and calls the setter.
 */
#include "Debugs/DebugToggle.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Debugs {

ENGINE_REGISTER_COMPONENT(DebugToggle) {
    fields.Add("m_Text", &DebugToggle::m_Text);
    fields.Add("m_Toggle", &DebugToggle::m_Toggle);
    fields.Add("m_Image", &DebugToggle::m_Image);
    fields.Add("m_OffColor", &DebugToggle::m_OffColor);
    fields.Add("m_OnColor", &DebugToggle::m_OnColor);
}

void DebugToggle::Init(const std::string& title, std::function<bool()> getter,
                       std::function<void(bool)> setter) {
    if (m_Text)
        m_Text->SetText(title);
    else
        Engine::Log::Error("DebugToggle on '{}': m_Text is not set; '{}' shows no label",
                           GetSceneObject()->Name(), title);
    m_Getter = std::move(getter);
    m_Setter = std::move(setter);
    if (!m_Toggle) {
        Engine::Log::Error("DebugToggle on '{}': m_Toggle is not set; '{}' cannot be switched",
                           GetSceneObject()->Name(), title);
        return;
    }
    // Subscribed before the first refresh, so a state changed by that refresh also reaches the
    // tint and the setter. The setter can therefore run during Init, with the value just read from
    // the getter.
    m_ValueConnection = m_Toggle->OnValueChanged().Connect(this, &DebugToggle::OnValueChanged);
    UpdateValue(true);
}

void DebugToggle::UpdateValue(bool isForceUpdate) {
    if (!m_Toggle)
        return;
    const bool value = m_Getter ? m_Getter() : m_Toggle->IsOn();
    // Only one branch runs, to avoid reporting twice. If the toggle is off and the getter gives
    // true, SetIsOn makes the change; if both are already true, only a forced refresh reports, by
    // a direct call.
    if (m_Toggle->IsOn() != value)
        m_Toggle->SetIsOn(value);
    else if (isForceUpdate)
        OnValueChanged(value);
}

void DebugToggle::OnValueChanged(bool value) {
    if (m_Image)
        m_Image->SetColor(value ? m_OnColor : m_OffColor);
    if (m_Setter)
        m_Setter(value);
}

void DebugToggle::OnDestroy() {
    m_ValueConnection.Disconnect();
}

} // namespace Debugs
