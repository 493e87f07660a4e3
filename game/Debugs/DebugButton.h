#pragma once
// A debug menu button: a label and a callback run on every click.
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace Debugs {

class DebugButton : public Engine::Component {
    ENGINE_COMPONENT(DebugButton)
public:
    // Shows the title and runs onClick (when there is one) on each click from now on.
    void Init(const std::string& title, std::function<void()> onClick);
    Engine::UI::Button* Button() const { return m_Button.Get(); }

protected:
    void OnDestroy() override;

private:
    void OnClick();

    Engine::Ref<Engine::UI::Text> m_Text;
    Engine::Ref<Engine::UI::Button> m_Button;
    Engine::Connection m_ClickConnection;
    std::function<void()> m_OnClick;
};

} // namespace Debugs
