#include "Games/Scenes/MainGame/Objects/StageObjectAppearanceDirector.h"

#include "Games/Audios/AudioManager.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(StageObjectAppearanceDirector) {
    fields.Add("m_StageObjectAppearanceDirectorParam",
               &StageObjectAppearanceDirector::m_StageObjectAppearanceDirectorParam);
    fields.Base<StageObjectDirectorBase>();
    fields.Add("m_Root", &StageObjectAppearanceDirector::m_Root);
    fields.Add("m_Scalers", &StageObjectAppearanceDirector::m_Scalers);
    fields.Add("m_EffectRoot", &StageObjectAppearanceDirector::m_EffectRoot);
}

void StageObjectAppearanceDirector::Revert() {
    if (m_Root)
        m_Root->SetActive(false);
}

void StageObjectAppearanceDirector::StartDirecting(bool isSkip) {
    if (isSkip) {
        if (m_Root)
            m_Root->SetActive(true);
        return;
    }
    BuildStateManager();
    m_StateManager.TransState(static_cast<int>(State::WaitOtherDirector));
}

void StageObjectAppearanceDirector::Reset() {
    m_VirtualCamera.Reset(GetComponentInChildren<Engine::VirtualCamera>(true));
    m_Scalers.clear();
    for (Libraries::Transforms::Scaler* scaler :
         GetSceneObject()->GetComponentsInChildren<Libraries::Transforms::Scaler>(true))
        m_Scalers.emplace_back(scaler);
}

void StageObjectAppearanceDirector::Start() {
    BuildStateManager();
    if (!m_StageObjectAppearanceDirectorParam)
        Engine::Log::Error(
            "StageObjectAppearanceDirector on '{}': m_StageObjectAppearanceDirectorParam is not "
            "set; the model appears without scaling",
            GetSceneObject()->Name());
}

void StageObjectAppearanceDirector::Update() {
    m_StateManager.Update();
}

void StageObjectAppearanceDirector::BuildStateManager() {
    if (!m_StateManager.StateFuncs().empty())
        return;
    m_StateManager.AddState(static_cast<int>(State::WaitOtherDirector),
                            [this] { return WaitOtherDirectorState(); });
    m_StateManager.AddState(static_cast<int>(State::CameraChangeToObject),
                            [this] { return CameraChangeToObjectState(); });
    m_StateManager.AddState(static_cast<int>(State::ObjectAppearance),
                            [this] { return ObjectAppearanceState(); });
    m_StateManager.AddState(static_cast<int>(State::CameraUndo), [this] { return CameraUndoState(); });
    m_StateManager.SetImmediateExecution(true);
}

int StageObjectAppearanceDirector::WaitOtherDirectorState() {
    const StageObjectManager* manager = StageObjectManager::Instance();
    if (manager && manager->IsProcessingCopleteDirector())
        return static_cast<int>(State::WaitOtherDirector);
    return static_cast<int>(State::CameraChangeToObject);
}

int StageObjectAppearanceDirector::CameraChangeToObjectState() {
    if (m_StateManager.IsChangedState()) {
        SetCameraPriority(CAMERA_PRIORITY_DIRECTING);
        m_ElapsedTime = 0.0f;
        m_Duration = CAMERA_CHANGE_DURATION;
        return static_cast<int>(State::CameraChangeToObject);
    }
    m_ElapsedTime += Engine::Time::DeltaTime();
    if (m_ElapsedTime >= m_Duration)
        return static_cast<int>(State::ObjectAppearance);
    return static_cast<int>(State::CameraChangeToObject);
}

int StageObjectAppearanceDirector::ObjectAppearanceState() {
    if (m_StateManager.IsChangedState()) {
        m_ElapsedTime = 0.0f;
        m_Duration = OBJECT_DURATION;
        for (const Engine::Ref<Libraries::Transforms::Scaler>& scaler : m_Scalers)
            if (scaler && m_StageObjectAppearanceDirectorParam)
                scaler->Scale(m_StageObjectAppearanceDirectorParam->ScaleCurve(), SCALE_DURATION);
        if (m_Root)
            m_Root->SetActive(true);
        if (Audios::AudioManager* audio = Audios::AudioManager::Instance())
            audio->PlaySE(Audios::SEParam::SEType::Appearance);
        if (m_EffectRoot)
            if (Audios::AudioManager* audio = Audios::AudioManager::Instance())
                audio->PlaySE(Audios::SEParam::SEType::AppearanceAndComplete);
    } else {
        m_ElapsedTime += Engine::Time::DeltaTime();
    }
    if (m_ElapsedTime >= m_Duration) {
        m_OnCompletedObjectAppearanceAction.Invoke();
        return static_cast<int>(State::CameraUndo);
    }
    return static_cast<int>(State::ObjectAppearance);
}

int StageObjectAppearanceDirector::CameraUndoState() {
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

} // namespace Games::Scenes::MainGame::Objects
