/*
 * The three queries combine the groups from an object up to the scene root, or up to the first
 * object whose group ignores its parents. Nothing is cached, so a changed switch or a reparented
 * object counts from the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(CanvasGroup) {
    fields.Add("m_Alpha", &CanvasGroup::m_Alpha);
    fields.Add("m_Interactable", &CanvasGroup::m_Interactable);
    fields.Add("m_BlocksRaycasts", &CanvasGroup::m_BlocksRaycasts);
    fields.Add("m_IgnoreParentGroups", &CanvasGroup::m_IgnoreParentGroups);
}

namespace {
// Visits the live groups from the object up, stopping after an object whose group ignores parents.
template <typename F> void ForEachGroup(const SceneObject& object, F&& visit) {
    for (const Transform* t = object.GetTransform(); t; t = t->Parent()) {
        bool stop = false;
        for (const auto& c : t->GetSceneObject()->Components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->IsActiveAndEnabled()) {
                visit(*g);
                stop = stop || g->IgnoreParentGroups();
            }
        // Tested only after all components of the object, so several groups on one object all
        // count, even when one of them ignores parents.
        if (stop)
            return;
    }
}
} // namespace

void CanvasGroup::SetAlpha(float alpha) {
    m_Alpha = Math::Clamp01(alpha);
}

float CanvasGroup::AlphaInHierarchy(const SceneObject& object) {
    float alpha = 1.0f;
    // Nested alphas multiply: 0.5 inside 0.5 gives 0.25, but stays 0.5 if the inner group ignores
    // parents. With no group the result is 1.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= Math::Clamp01(g.m_Alpha); });
    return alpha;
}

bool CanvasGroup::InteractableInHierarchy(const SceneObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.m_Interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsInHierarchy(const SceneObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.m_BlocksRaycasts; });
    return on;
}

} // namespace Engine::UI
