/*
 * Folds a component's awake, enabled, destroy and hierarchy flags into one live state, and runs
 * the enable and disable hooks only when that state flips.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"

namespace Engine {

Transform* Component::GetTransform() const {
    return m_SceneObject ? m_SceneObject->GetTransform() : nullptr;
}

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    RefreshLive();
}

void Component::RefreshLive() {
    bool live =
        m_Awoken && m_Enabled && !IsDestroyRequested() && m_SceneObject && m_SceneObject->ActiveInHierarchy();
    if (live == m_Live)
        return;
    // Stored before the hooks run, so a hook that calls SetEnabled is compared against the new
    // state.
    m_Live = live;
    LiveChanged();
    if (live)
        OnEnable();
    else
        OnDisable();
}

} // namespace Engine
