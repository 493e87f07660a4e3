#include "Games/Scenes/MainGame/Objects/StageObjectRoadCompleteDirector.h"

#include "Games/Audios/AudioManager.h"
#include "Games/Effects/EffectManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Games::Scenes::MainGame::Objects {

using Effects::EffectParam;

namespace {

const Engine::Vector3 UP{0.0f, 1.0f, 0.0f};
// Heights above their roots of the burst over the road and of the walkers' bursts.
constexpr float COMPLETE_EFFECT_HEIGHT = 0.5f;
constexpr float NON_PLAYER_EFFECT_HEIGHT = 1.2f;

void PlayEffect(EffectParam::EffectType type, Engine::Transform* root, float height) {
    if (Effects::EffectManager* effects = Effects::EffectManager::Instance())
        effects->PlayEffect(type, root->Position() + UP * height, root, 0.0f);
}

} // namespace

ENGINE_REGISTER_COMPONENT(StageObjectRoadCompleteDirector) {
    fields.Add("m_StageObjectAppearanceDirectorParam",
               &StageObjectRoadCompleteDirector::m_StageObjectAppearanceDirectorParam);
    fields.Base<StageObjectDirectorBase>();
    fields.Add("m_Root", &StageObjectRoadCompleteDirector::m_Root);
    fields.Add("m_Scalers", &StageObjectRoadCompleteDirector::m_Scalers);
    fields.Add("m_ObjectColorChanger", &StageObjectRoadCompleteDirector::m_ObjectColorChanger);
    fields.Add("m_EffectRoot", &StageObjectRoadCompleteDirector::m_EffectRoot);
    fields.Add("m_BlastEffectRoots", &StageObjectRoadCompleteDirector::m_BlastEffectRoots);
    fields.Add("m_NonPlayerEffectRoots", &StageObjectRoadCompleteDirector::m_NonPlayerEffectRoots);
    fields.Add("m_Fence", &StageObjectRoadCompleteDirector::m_Fence);
}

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
    BuildStateManager();
    m_StateManager.TransState(static_cast<int>(State::CameraChangeToObject));
}

void StageObjectRoadCompleteDirector::Reset() {
    m_VirtualCamera.Reset(GetComponentInChildren<Engine::VirtualCamera>(true));
    m_Scalers.clear();
    for (Libraries::Transforms::Scaler* scaler :
         GetSceneObject()->GetComponentsInChildren<Libraries::Transforms::Scaler>(true))
        m_Scalers.emplace_back(scaler);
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

void StageObjectRoadCompleteDirector::Start() {
    BuildStateManager();
}

void StageObjectRoadCompleteDirector::Update() {
    m_StateManager.Update();
}

void StageObjectRoadCompleteDirector::BuildStateManager() {
    if (!m_StateManager.StateFuncs().empty())
        return;
    m_StateManager.AddState(static_cast<int>(State::CameraChangeToObject),
                            [this] { return CameraChangeToObjectState(); });
    m_StateManager.AddState(static_cast<int>(State::ObjectComplete),
                            [this] { return ObjectCompleteState(); });
    m_StateManager.AddState(static_cast<int>(State::CameraUndo), [this] { return CameraUndoState(); });
    m_StateManager.SetImmediateExecution(true);
}

int StageObjectRoadCompleteDirector::CameraChangeToObjectState() {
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

int StageObjectRoadCompleteDirector::ObjectCompleteState() {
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

int StageObjectRoadCompleteDirector::CameraUndoState() {
    if (m_StateManager.IsChangedState()) {
        SetCameraPriority(CAMERA_PRIORITY_IDLE);
        m_ElapsedTime = 0.0f;
        m_Duration = CAMERA_UNDO_DURATION;
        return static_cast<int>(State::CameraUndo);
    }
    m_ElapsedTime += Engine::Time::DeltaTime();
    if (m_ElapsedTime >= m_Duration)
        return static_cast<int>(State::None);
    return static_cast<int>(State::CameraUndo);
}

void StageObjectRoadCompleteDirector::PlayComplete() {
    for (const Engine::Ref<Libraries::Transforms::Scaler>& scaler : m_Scalers)
        if (scaler && m_StageObjectAppearanceDirectorParam)
            scaler->Scale(m_StageObjectAppearanceDirectorParam->ScaleCurve(), SCALE_DURATION);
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
