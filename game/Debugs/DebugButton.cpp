/*
 * Ties a button's click to a callback that can be replaced. The button is connected to the OnClick
 * member, which looks up the stored callback at each click, so a later Init changes what a click
 * runs.
 */
#include "Debugs/DebugButton.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Debugs {

ENGINE_REGISTER_COMPONENT(DebugButton) {
    fields.Add("m_Text", &DebugButton::m_Text);
    fields.Add("m_Button", &DebugButton::m_Button);
}

void DebugButton::Init(const std::string& title, std::function<void()> onClick) {
    if (m_Text)
        m_Text->SetText(title);
    else
        Engine::Log::Error("DebugButton on '{}': m_Text is not set; '{}' shows no label",
                           GetSceneObject()->Name(), title);
    // Stored before the button is checked, so a missing button stops only the connection.
    m_OnClick = std::move(onClick);
    if (!m_Button) {
        Engine::Log::Error("DebugButton on '{}': m_Button is not set; '{}' cannot be clicked",
                           GetSceneObject()->Name(), title);
        return;
    }
    // Once, however often Init runs.
    m_ClickConnection = m_Button->OnClick().Connect(this, &DebugButton::OnClick);
}

void DebugButton::OnClick() {
    // An empty std::function throws when called, so a button given no callback ignores the click.
    if (m_OnClick)
        m_OnClick();
}

void DebugButton::OnDestroy() {
    // Ends the link so that the button cannot call into a destroyed component.
    m_ClickConnection.Disconnect();
}

} // namespace Debugs
