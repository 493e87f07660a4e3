#pragma once
// A debug menu switch bound to a getter and a setter: its image is tinted by its state, and every
// change of state goes to the setter.
#include "Debugs/IDebugValueUpdatable.h"
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <functional>
#include <string>

namespace Debugs {

class DebugToggle : public Engine::Component, public IDebugValueUpdatable {
    ENGINE_COMPONENT(DebugToggle)
public:
    // Shows the title, binds the value (either may be empty) and shows it at once.
    void Init(const std::string& title, std::function<bool()> getter, std::function<void(bool)> setter);
    // The getter's value, or without one the toggle's own state.
    void UpdateValue(bool isForceUpdate) override;
    Engine::UI::Toggle* Toggle() const { return m_Toggle.Get(); }

protected:
    void OnDestroy() override;

private:
    void OnValueChanged(bool value);

    Engine::Ref<Engine::UI::Text> m_Text;
    Engine::Ref<Engine::UI::Toggle> m_Toggle;
    Engine::Connection m_ValueConnection;
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Color m_OffColor = Engine::Color::White();
    Engine::Color m_OnColor = Engine::Color::White();
    std::function<bool()> m_Getter;
    std::function<void(bool)> m_Setter;
};

} // namespace Debugs
