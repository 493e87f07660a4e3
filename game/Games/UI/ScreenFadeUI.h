#pragma once
// The full-screen fade overlay: shows the fade manager's progress as the opacity of its canvas
// group and, when m_IsBlockTouch is set, takes the touches while the scene is not fully visible.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace Games::UI {

class ScreenFadeUI : public Engine::Behaviour {
    ENGINE_COMPONENT(ScreenFadeUI)
protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Ref<Engine::UI::CanvasGroup> m_CanvasGroup;
    bool m_IsBlockTouch = false;
    bool m_IsReported = false; // a missing part was logged once
};

} // namespace Games::UI
