#pragma once
// An on/off switch flipped by a click. Its graphic (the check mark) is enabled while it is on.
#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {

class Graphic;

class Toggle : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle)
public:
    bool IsOn() const { return m_IsOn; }
    // OnValueChanged runs when the state changes.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    void SetGraphic(Graphic* graphic);
    Engine::Signal<bool>& OnValueChanged() { return m_OnValueChanged; }

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool m_IsOn = false;
    Engine::Ref<Graphic> m_Graphic;
    Engine::Action<bool> m_OnValueChanged;
};

} // namespace Engine::UI
