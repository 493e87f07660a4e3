/*
 * Holds the completion work that does not depend on the kind of object. A skipped StartDirecting
 * colours the object and sets the completed look directly; a live one reaches the same two calls
 * through the timed machine and PlayObjectStep, which adds scaling, effects and sound. Derived
 * directors define the look in SetCompletedLook and may extend PlayBlast, and both are called from
 * here.
 */
#include "Games/Scenes/MainGame/Objects/StageObjectCompleteDirectorBase.h"

#include "Games/Audios/AudioManager.h"
#include "engine/core/Log.h"

namespace Games::Scenes::MainGame::Objects {

using Effects::EffectParam;

void StageObjectCompleteDirectorBase::RegisterFields(
    Engine::FieldList<StageObjectCompleteDirectorBase>& fields) {
    fields.Base<StageObjectDirectorBase>();
    fields.Add("m_ObjectColorChanger", &StageObjectCompleteDirectorBase::m_ObjectColorChanger);
    fields.Add("m_EffectRoot", &StageObjectCompleteDirectorBase::m_EffectRoot);
    fields.Add("m_BlastEffectRoots", &StageObjectCompleteDirectorBase::m_BlastEffectRoots);
    fields.Add("m_NonPlayerEffectRoots", &StageObjectCompleteDirectorBase::m_NonPlayerEffectRoots);
}

// The keys are 0, 1, 2, 3 in StepKeys order. The leading 0 means no waiting step, so a completion
// starts with the camera move at once.
StageObjectCompleteDirectorBase::StageObjectCompleteDirectorBase()
    : StageObjectDirectorBase(Presentation::Completion, {0, static_cast<int>(State::CameraChangeToObject),
                                                         static_cast<int>(State::ObjectComplete),
                                                         static_cast<int>(State::CameraUndo)}) {}

void StageObjectCompleteDirectorBase::Revert() {
    // The same call serves revert and completion. It takes no argument, so the object's progress
    // must be up to date before either runs.
    if (m_ObjectColorChanger)
        m_ObjectColorChanger->Coloring();
    SetCompletedLook(false);
}

void StageObjectCompleteDirectorBase::StartDirecting(bool isSkip) {
    if (isSkip) {
        if (m_ObjectColorChanger)
            m_ObjectColorChanger->Coloring();
        SetCompletedLook(true);
        return;
    }
    StartPresentation();
}

void StageObjectCompleteDirectorBase::Awake() {
    // A missing asset is reported once here and is not fatal: PlayScalers tests for it again and
    // leaves the scale untouched.
    if (!m_StageObjectAppearanceDirectorParam)
        Engine::Log::Error("{} on '{}': m_StageObjectAppearanceDirectorParam is not set; the completion "
                           "plays without scaling",
                           TypeName(), GetSceneObject()->Name());
}

// Runs once, on entry to the object step, when the camera move has had its time. The look is in
// place from here on, one second before the completion event.
void StageObjectCompleteDirectorBase::PlayObjectStep() {
    PlayScalers();
    if (m_ObjectColorChanger)
        m_ObjectColorChanger->Coloring();
    SetCompletedLook(true);
    if (m_EffectRoot)
        PlayEffect(EffectParam::EffectType::ObjectComplete, m_EffectRoot.Get(), COMPLETE_EFFECT_HEIGHT);
    // Empty entries are passed on rather than filtered, because an override may have a burst to
    // play that does not need the blast root.
    for (const Engine::Ref<Engine::Transform>& blastRoot : m_BlastEffectRoots)
        PlayBlast(blastRoot.Get());
    for (const Engine::Ref<Engine::Transform>& root : m_NonPlayerEffectRoots)
        if (root)
            PlayEffect(EffectParam::EffectType::NonPlayerAppearance, root.Get(), NON_PLAYER_EFFECT_HEIGHT);
    if (Audios::AudioManager* audio = Audios::AudioManager::Instance())
        audio->PlaySE(Audios::SEParam::SEType::AppearanceAndComplete);
}

void StageObjectCompleteDirectorBase::PlayBlast(Engine::Transform* blastRoot) {
    if (blastRoot)
        PlayEffect(EffectParam::EffectType::ObjectComplete2, blastRoot, 0.0f);
}

} // namespace Games::Scenes::MainGame::Objects
