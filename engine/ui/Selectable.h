#pragma once
// Base of the controls (slider, toggle, input field): they react to pointers only while they are
// interactable themselves and every canvas group above them allows it.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::UI {

class Selectable : public Engine::Component {
public:
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }
    bool IsInteractable() const;

    static void RegisterFields(Engine::FieldList<Selectable>& fields);

protected:
    bool m_Interactable = true;
};

} // namespace Engine::UI
