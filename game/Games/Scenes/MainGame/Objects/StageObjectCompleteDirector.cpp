#include "Games/Scenes/MainGame/Objects/StageObjectCompleteDirector.h"

#include "Games/Audios/AudioManager.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "engine/core/Log.h"

namespace Games::Scenes::MainGame::Objects {

using Effects::EffectParam;

ENGINE_REGISTER_COMPONENT(StageObjectCompleteDirector) {
    fields.Base<StageObjectDirectorBase>();
    fields.Add("m_ObjectColorChanger", &StageObjectCompleteDirector::m_ObjectColorChanger);
    fields.Add("m_EffectRoot", &StageObjectCompleteDirector::m_EffectRoot);
    fields.Add("m_BlastEffectRoots", &StageObjectCompleteDirector::m_BlastEffectRoots);
    fields.Add("m_NonPlayerEffectRoots", &StageObjectCompleteDirector::m_NonPlayerEffectRoots);
    fields.Add("m_EnableComponents", &StageObjectCompleteDirector::m_EnableComponents);
}

void StageObjectCompleteDirector::SwitchableComponent::RegisterFields(
    Engine::FieldList<SwitchableComponent>& fields) {
    fields.Add("m_Object", &SwitchableComponent::m_Object);
    fields.Add("m_Type", &SwitchableComponent::m_Type);
}

Engine::Component* StageObjectCompleteDirector::SwitchableComponent::Find() const {
    if (!m_Object)
        return nullptr;
    for (const std::unique_ptr<Engine::Component>& component : m_Object->Components())
        if (!component->IsDestroyRequested() && m_Type == component->TypeName())
            return component.get();
    return nullptr;
}

StageObjectCompleteDirector::StageObjectCompleteDirector()
    : StageObjectDirectorBase(Presentation::Completion, {0, static_cast<int>(State::CameraChangeToObject),
                                                         static_cast<int>(State::ObjectComplete),
                                                         static_cast<int>(State::CameraUndo)}) {}

void StageObjectCompleteDirector::Revert() {
    if (m_ObjectColorChanger)
        m_ObjectColorChanger->Coloring();
    if (m_Root)
        m_Root->SetActive(false);
    SetEnableComponents(false);
    SetCameraPriority(CAMERA_PRIORITY_IDLE);
}

void StageObjectCompleteDirector::StartDirecting(bool isSkip) {
    if (isSkip) {
        if (m_ObjectColorChanger)
            m_ObjectColorChanger->Coloring();
        if (m_Root)
            m_Root->SetActive(true);
        SetEnableComponents(true);
        return;
    }
    if (StageObjectManager* manager = StageObjectManager::Instance())
        manager->AddCompleteDirectorCount();
    StartPresentation();
}

void StageObjectCompleteDirector::Awake() {
    const std::string& name = GetSceneObject()->Name();
    if (!m_StageObjectAppearanceDirectorParam)
        Engine::Log::Error(
            "StageObjectCompleteDirector on '{}': m_StageObjectAppearanceDirectorParam is not set; "
            "the completion plays without scaling",
            name);
    if (!m_BlastEffectRoots.empty() && !m_EffectRoot)
        Engine::Log::Error("StageObjectCompleteDirector on '{}': m_BlastEffectRoots need m_EffectRoot; their "
                           "ObjectAppearance bursts are left out",
                           name);
    for (size_t i = 0; i < m_EnableComponents.size(); ++i)
        if (!m_EnableComponents[i].Find())
            Engine::Log::Error(
                "StageObjectCompleteDirector on '{}': m_EnableComponents/{} names no {} component; "
                "it is not switched",
                name, i, m_EnableComponents[i].m_Type);
}

void StageObjectCompleteDirector::PlayObjectStep() {
    PlayScalers();
    if (m_ObjectColorChanger)
        m_ObjectColorChanger->Coloring();
    if (m_Root)
        m_Root->SetActive(true);
    SetEnableComponents(true);
    if (m_EffectRoot)
        PlayEffect(EffectParam::EffectType::ObjectComplete, m_EffectRoot.Get(), COMPLETE_EFFECT_HEIGHT);
    for (const Engine::Ref<Engine::Transform>& blastRoot : m_BlastEffectRoots) {
        if (m_EffectRoot)
            PlayEffect(EffectParam::EffectType::ObjectAppearance, m_EffectRoot.Get(), 0.0f);
        if (blastRoot)
            PlayEffect(EffectParam::EffectType::ObjectComplete2, blastRoot.Get(), 0.0f);
    }
    for (const Engine::Ref<Engine::Transform>& root : m_NonPlayerEffectRoots)
        if (root)
            PlayEffect(EffectParam::EffectType::NonPlayerAppearance, root.Get(), NON_PLAYER_EFFECT_HEIGHT);
    if (Audios::AudioManager* audio = Audios::AudioManager::Instance())
        audio->PlaySE(Audios::SEParam::SEType::AppearanceAndComplete);
}

void StageObjectCompleteDirector::OnCameraUndo() {
    if (StageObjectManager* manager = StageObjectManager::Instance())
        manager->DecCopleteDirectorCount();
}

void StageObjectCompleteDirector::SetEnableComponents(bool enabled) {
    for (const SwitchableComponent& entry : m_EnableComponents)
        if (Engine::Component* component = entry.Find())
            component->SetEnabled(enabled);
}

} // namespace Games::Scenes::MainGame::Objects
