#include "Games/Scenes/MainGame/Objects/StageObjectRoadCompleteDirector.h"

#include "Games/Audios/AudioManager.h"
#include "engine/core/Log.h"

namespace Games::Scenes::MainGame::Objects {

using Effects::EffectParam;

ENGINE_REGISTER_COMPONENT(StageObjectRoadCompleteDirector) {
    fields.Base<StageObjectDirectorBase>();
    fields.Add("m_ObjectColorChanger", &StageObjectRoadCompleteDirector::m_ObjectColorChanger);
    fields.Add("m_EffectRoot", &StageObjectRoadCompleteDirector::m_EffectRoot);
    fields.Add("m_BlastEffectRoots", &StageObjectRoadCompleteDirector::m_BlastEffectRoots);
    fields.Add("m_NonPlayerEffectRoots", &StageObjectRoadCompleteDirector::m_NonPlayerEffectRoots);
    fields.Add("m_Fence", &StageObjectRoadCompleteDirector::m_Fence);
}

StageObjectRoadCompleteDirector::StageObjectRoadCompleteDirector()
    : StageObjectDirectorBase(Presentation::Completion, {0, static_cast<int>(State::CameraChangeToObject),
                                                         static_cast<int>(State::ObjectComplete),
                                                         static_cast<int>(State::CameraUndo)}) {}

void StageObjectRoadCompleteDirector::Revert() {
    if (m_ObjectColorChanger)
        m_ObjectColorChanger->Coloring();
    SetCompletedLook(false);
}

void StageObjectRoadCompleteDirector::StartDirecting(bool isSkip) {
    if (isSkip) {
        if (m_ObjectColorChanger)
            m_ObjectColorChanger->Coloring();
        SetCompletedLook(true);
        return;
    }
    StartPresentation();
}

void StageObjectRoadCompleteDirector::Awake() {
    const std::string& name = GetSceneObject()->Name();
    if (!m_StageObjectAppearanceDirectorParam)
        Engine::Log::Error(
            "StageObjectRoadCompleteDirector on '{}': m_StageObjectAppearanceDirectorParam is not "
            "set; the completion plays without scaling",
            name);
    if (!m_Root)
        Engine::Log::Error(
            "StageObjectRoadCompleteDirector on '{}': m_Root is not set; no completed road is shown", name);
    if (!m_Fence)
        Engine::Log::Error(
            "StageObjectRoadCompleteDirector on '{}': m_Fence is not set; no fence is switched", name);
}

void StageObjectRoadCompleteDirector::PlayObjectStep() {
    PlayScalers();
    if (m_ObjectColorChanger)
        m_ObjectColorChanger->Coloring();
    SetCompletedLook(true);
    if (m_EffectRoot)
        PlayEffect(EffectParam::EffectType::ObjectComplete, m_EffectRoot.Get(), COMPLETE_EFFECT_HEIGHT);
    for (const Engine::Ref<Engine::Transform>& blastRoot : m_BlastEffectRoots)
        if (blastRoot)
            PlayEffect(EffectParam::EffectType::ObjectComplete2, blastRoot.Get(), 0.0f);
    for (const Engine::Ref<Engine::Transform>& root : m_NonPlayerEffectRoots)
        if (root)
            PlayEffect(EffectParam::EffectType::NonPlayerAppearance, root.Get(), NON_PLAYER_EFFECT_HEIGHT);
    if (Audios::AudioManager* audio = Audios::AudioManager::Instance())
        audio->PlaySE(Audios::SEParam::SEType::AppearanceAndComplete);
}

void StageObjectRoadCompleteDirector::SetCompletedLook(bool completed) {
    if (m_Root)
        m_Root->SetActive(completed);
    if (m_Fence)
        m_Fence->SetActive(!completed);
}

} // namespace Games::Scenes::MainGame::Objects
