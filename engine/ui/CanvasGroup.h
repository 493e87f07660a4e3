#pragma once
// A group of interface objects: its alpha multiplies that of everything below it, and its switches
// decide whether the objects below take pointer hits (blocksRaycasts: off lets touches through to
// whatever lies beneath) and whether the controls below react (interactable). A group that ignores
// parent groups starts afresh. An alpha of 0 hides but still takes hits while it blocks raycasts.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::UI {

class CanvasGroup : public Engine::Component {
    ENGINE_COMPONENT(CanvasGroup)
public:
    float Alpha() const { return m_Alpha; }
    void SetAlpha(float alpha);
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }
    bool BlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_BlocksRaycasts = on; }
    bool IgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { m_IgnoreParentGroups = on; }

    // The combined effect of the groups on an object and above it (active, enabled groups only).
    static float AlphaInHierarchy(const SceneObject& object);
    static bool InteractableInHierarchy(const SceneObject& object);
    static bool BlocksRaycastsInHierarchy(const SceneObject& object);

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

} // namespace Engine::UI
