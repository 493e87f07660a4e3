/*
 * Answers whether a control reacts right now, from its own flag, its active state and the canvas
 * groups, read afresh on each call.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine::UI {

void Selectable::RegisterFields(Engine::FieldList<Selectable>& fields) {
    fields.Add("m_Interactable", &Selectable::m_Interactable);
}

bool Selectable::IsInteractable() const {
    return m_Interactable && IsActiveAndEnabled() && CanvasGroup::InteractableInHierarchy(*GetSceneObject());
}

} // namespace Engine::UI
