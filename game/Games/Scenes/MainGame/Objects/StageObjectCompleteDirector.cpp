#include "Games/Scenes/MainGame/Objects/StageObjectCompleteDirector.h"

#include "Games/Audios/AudioManager.h"
#include "Games/Effects/EffectManager.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Games::Scenes::MainGame::Objects {

using Effects::EffectParam;

namespace {

const Engine::Vector3 UP{0.0f, 1.0f, 0.0f};
// Heights above their roots of the burst over the object and of the walkers' bursts.
constexpr float COMPLETE_EFFECT_HEIGHT = 0.5f;
constexpr float NON_PLAYER_EFFECT_HEIGHT = 1.2f;

void PlayEffect(EffectParam::EffectType type, Engine::Transform* root, float height) {
    if (Effects::EffectManager* effects = Effects::EffectManager::Instance())
        effects->PlayEffect(type, root->Position() + UP * height, root, 0.0f);
}

} // namespace

ENGINE_REGISTER_COMPONENT(StageObjectCompleteDirector) {
    fields.Add("m_StageObjectAppearanceDirectorParam",
               &StageObjectCompleteDirector::m_StageObjectAppearanceDirectorParam);
    fields.Base<StageObjectDirectorBase>();
    fields.Add("m_Root", &StageObjectCompleteDirector::m_Root);
    fields.Add("m_Scalers", &StageObjectCompleteDirector::m_Scalers);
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
    BuildStateManager();
    m_StateManager.TransState(static_cast<int>(State::CameraChangeToObject));
}

void StageObjectCompleteDirector::Reset() {
    m_VirtualCamera.Reset(GetComponentInChildren<Engine::VirtualCamera>(true));
    m_Scalers.clear();
    for (Libraries::Transforms::Scaler* scaler :
         GetSceneObject()->GetComponentsInChildren<Libraries::Transforms::Scaler>(true))
        m_Scalers.emplace_back(scaler);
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

void StageObjectCompleteDirector::Start() {
    BuildStateManager();
}

void StageObjectCompleteDirector::Update() {
    m_StateManager.Update();
}

void StageObjectCompleteDirector::BuildStateManager() {
    if (!m_StateManager.StateFuncs().empty())
        return;
    m_StateManager.AddState(static_cast<int>(State::CameraChangeToObject),
                            [this] { return CameraChangeToObjectState(); });
    m_StateManager.AddState(static_cast<int>(State::ObjectComplete),
                            [this] { return ObjectCompleteState(); });
    m_StateManager.AddState(static_cast<int>(State::CameraUndo), [this] { return CameraUndoState(); });
    m_StateManager.SetImmediateExecution(true);
}

int StageObjectCompleteDirector::CameraChangeToObjectState() {
    if (m_StateManager.IsChangedState()) {
        SetCameraPriority(CAMERA_PRIORITY_DIRECTING);
        m_ElapsedTime = 0.0f;
        m_Duration = CAMERA_CHANGE_DURATION;
        return static_cast<int>(State::CameraChangeToObject);
    }
    m_ElapsedTime += Engine::Time::DeltaTime();
    if (m_ElapsedTime >= m_Duration)
        return static_cast<int>(State::ObjectComplete);
    return static_cast<int>(State::CameraChangeToObject);
}

int StageObjectCompleteDirector::ObjectCompleteState() {
    if (m_StateManager.IsChangedState()) {
        PlayComplete();
        m_ElapsedTime = 0.0f;
        m_Duration = OBJECT_DURATION;
    } else {
        m_ElapsedTime += Engine::Time::DeltaTime();
    }
    if (m_ElapsedTime >= m_Duration) {
        m_OnCompletedStageObjectAction.Invoke();
        return static_cast<int>(State::CameraUndo);
    }
    return static_cast<int>(State::ObjectComplete);
}

int StageObjectCompleteDirector::CameraUndoState() {
    if (m_StateManager.IsChangedState()) {
        SetCameraPriority(CAMERA_PRIORITY_IDLE);
        if (StageObjectManager* manager = StageObjectManager::Instance())
            manager->DecCopleteDirectorCount();
        m_ElapsedTime = 0.0f;
        m_Duration = CAMERA_UNDO_DURATION;
        return static_cast<int>(State::CameraUndo);
    }
    m_ElapsedTime += Engine::Time::DeltaTime();
    if (m_ElapsedTime >= m_Duration)
        return static_cast<int>(State::None);
    return static_cast<int>(State::CameraUndo);
}

void StageObjectCompleteDirector::PlayComplete() {
    for (const Engine::Ref<Libraries::Transforms::Scaler>& scaler : m_Scalers)
        if (scaler && m_StageObjectAppearanceDirectorParam)
            scaler->Scale(m_StageObjectAppearanceDirectorParam->ScaleCurve(), SCALE_DURATION);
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

void StageObjectCompleteDirector::SetEnableComponents(bool enabled) {
    for (const SwitchableComponent& entry : m_EnableComponents)
        if (Engine::Component* component = entry.Find())
            component->SetEnabled(enabled);
}

} // namespace Games::Scenes::MainGame::Objects
