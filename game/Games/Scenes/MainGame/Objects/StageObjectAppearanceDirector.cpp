/*
 * Presents a stage object's appearance, either by showing the model at once or by running a
 * sequence of steps: wait for other directors, move the camera to the object, show it, and move
 * the camera back. The base class runs the sequence, while this class supplies the step list, the
 * waiting condition and the object step.
 */
#include "Games/Scenes/MainGame/Objects/StageObjectAppearanceDirector.h"

#include "Games/Audios/AudioManager.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "engine/core/Log.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(StageObjectAppearanceDirector) {
    fields.Base<StageObjectDirectorBase>();
    fields.Add("m_EffectRoot", &StageObjectAppearanceDirector::m_EffectRoot);
}

StageObjectAppearanceDirector::StageObjectAppearanceDirector()
    : StageObjectDirectorBase(Presentation::Appearance, {static_cast<int>(State::WaitOtherDirector),
                                                         static_cast<int>(State::CameraChangeToObject),
                                                         static_cast<int>(State::ObjectAppearance),
                                                         static_cast<int>(State::CameraUndo)}) {}

void StageObjectAppearanceDirector::Revert() {
    if (m_Root)
        m_Root->SetActive(false);
}

void StageObjectAppearanceDirector::StartDirecting(bool isSkip) {
    // Skipping only activates the model: no scaling, sound or camera step is started.
    if (isSkip) {
        if (m_Root)
            m_Root->SetActive(true);
        return;
    }
    StartPresentation();
}

void StageObjectAppearanceDirector::Start() {
    StageObjectDirectorBase::Start();
    if (!m_StageObjectAppearanceDirectorParam)
        Engine::Log::Error(
            "StageObjectAppearanceDirector on '{}': m_StageObjectAppearanceDirectorParam is not "
            "set; the model appears without scaling",
            GetSceneObject()->Name());
}

bool StageObjectAppearanceDirector::IsWaitingForOtherDirector() const {
    const StageObjectManager* manager = StageObjectManager::Instance();
    // Without a manager there is nothing to wait for, so the answer is false.
    return manager && manager->IsProcessingCopleteDirector();
}

void StageObjectAppearanceDirector::PlayObjectStep() {
    // Scaling is started before the root is activated, so the model is not switched on ahead of
    // it. A missing root leaves the sound below unaffected; a missing m_EffectRoot silences it.
    PlayScalers();
    if (m_Root)
        m_Root->SetActive(true);
    // The appearance has a sound of its own; the completion's sound belongs to the complete
    // director, which is all that an object opened and completed at once presents.
    if (m_EffectRoot)
        if (Audios::AudioManager* audio = Audios::AudioManager::Instance())
            audio->PlaySE(Audios::SEParam::SEType::Appearance);
}

} // namespace Games::Scenes::MainGame::Objects
