/*
 * Keeps the graphic's enabled state equal to m_IsOn: waking, a changed value and a newly set
 * graphic all end in UpdateGraphic.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(Toggle) {
    fields.Base<Selectable>();
    fields.Add("m_IsOn", &Toggle::m_IsOn);
    fields.Add("m_Graphic", &Toggle::m_Graphic);
}

void Toggle::Awake() {
    UpdateGraphic();
}

void Toggle::Set(bool on, bool notify) {
    // Setting the value it already has stops here, so listeners are not called.
    if (on == m_IsOn)
        return;
    m_IsOn = on;
    // Done before the signal, so listeners find the graphic already switched.
    UpdateGraphic();
    if (notify)
        m_OnValueChanged.Invoke(m_IsOn);
}

void Toggle::SetGraphic(Graphic* graphic) {
    m_Graphic.Reset(graphic);
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = m_Graphic.Get())
        g->SetEnabled(m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        SetIsOn(!m_IsOn);
}

} // namespace Engine::UI
