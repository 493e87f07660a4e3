/*
 * Copies the fade manager's progress to a canvas group every frame, as opacity and as the
 * condition for blocking touches. Awake gives the group a transparent start before the first
 * progress value is read.
 */
#include "Games/UI/ScreenFadeUI.h"

#include "Games/Fades/FadeManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Games::UI {

ENGINE_REGISTER_COMPONENT(ScreenFadeUI) {
    fields.Add("m_CanvasGroup", &ScreenFadeUI::m_CanvasGroup);
    fields.Add("m_IsBlockTouch", &ScreenFadeUI::m_IsBlockTouch);
}

void ScreenFadeUI::Awake() {
    Engine::UI::CanvasGroup* group = m_CanvasGroup.Get();
    if (!group)
        return;
    group->SetAlpha(0.0f);
    // An overlay meant to block does so from here until the first Update, although it is still
    // transparent.
    group->SetBlocksRaycasts(m_IsBlockTouch);
}

void ScreenFadeUI::Update() {
    Engine::UI::CanvasGroup* group = m_CanvasGroup.Get();
    Fades::FadeManager* fade = Fades::FadeManager::Instance();
    if (!group || !fade) {
        if (!m_IsReported)
            Engine::Log::Error("ScreenFadeUI '{}': {} is missing; the overlay stays as it is",
                               GetSceneObject()->Name(), group ? "the fade manager" : "m_CanvasGroup");
        // Never cleared, so a part that returns and goes missing again is not logged twice.
        m_IsReported = true;
        return;
    }
    const float progress = fade->Progress();
    group->SetAlpha(progress);
    // At progress 0 the overlay lets touches through even when blocking is enabled.
    group->SetBlocksRaycasts(m_IsBlockTouch && progress > 0.0f);
}

} // namespace Games::UI
