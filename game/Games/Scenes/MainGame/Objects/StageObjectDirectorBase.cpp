/*
 * Runs a presentation as a state machine whose step functions return the key of the next state, or
 * their own key to stay. StartPresentation enters the first step and Update ticks it. A timed step
 * does its entry work while IsChangedState is true, then adds up frame time until its duration is
 * reached. The steps share m_ElapsedTime and m_Duration, so each must set both on entry. Without
 * waiting, a run takes about 2 + 1 + 2 seconds.
 */
#include "Games/Scenes/MainGame/Objects/StageObjectDirectorBase.h"

#include "Games/Effects/EffectManager.h"
#include "engine/core/Time.h"

namespace Games::Scenes::MainGame::Objects {

namespace {

const Engine::Vector3 UP{0.0f, 1.0f, 0.0f};

} // namespace

void StageObjectDirectorBase::RegisterFields(Engine::FieldList<StageObjectDirectorBase>& fields) {
    fields.Add("m_StageObjectAppearanceDirectorParam",
               &StageObjectDirectorBase::m_StageObjectAppearanceDirectorParam);
    fields.Add("m_VirtualCamera", &StageObjectDirectorBase::m_VirtualCamera);
    fields.Add("m_Root", &StageObjectDirectorBase::m_Root);
    fields.Add("m_Scalers", &StageObjectDirectorBase::m_Scalers);
}

void StageObjectDirectorBase::Reset() {
    m_VirtualCamera.Reset(GetComponentInChildren<Engine::VirtualCamera>(true));
    // Cleared first, so that repeated resets do not list a scaler twice.
    m_Scalers.clear();
    for (Libraries::Transforms::Scaler* scaler :
         GetSceneObject()->GetComponentsInChildren<Libraries::Transforms::Scaler>(true))
        m_Scalers.emplace_back(scaler);
}

void StageObjectDirectorBase::Start() {
    BuildStateManager();
}

void StageObjectDirectorBase::Update() {
    m_StateManager.Update();
}

void StageObjectDirectorBase::StartPresentation() {
    // StartDirecting can come before the first Start, and the states must be registered before one
    // can be entered.
    BuildStateManager();
    // An appearance has waiting key 1 and starts there; a completion has 0 and falls through to
    // its camera key.
    m_StateManager.TransState(m_Keys.WaitOtherDirector ? m_Keys.WaitOtherDirector
                                                       : m_Keys.CameraChangeToObject);
}

void StageObjectDirectorBase::PlayScalers() {
    // Scaling takes 0.5 of the object step's 1.0 second, so it is due to finish before the
    // completion event.
    for (const Engine::Ref<Libraries::Transforms::Scaler>& scaler : m_Scalers)
        if (scaler && m_StageObjectAppearanceDirectorParam)
            scaler->Scale(m_StageObjectAppearanceDirectorParam->ScaleCurve(), SCALE_DURATION);
}

void StageObjectDirectorBase::PlayEffect(Effects::EffectParam::EffectType type, Engine::Transform* root,
                                         float height) {
    // The root is read without a test, so callers must pass one that is set. Without an effect
    // manager nothing plays.
    if (Effects::EffectManager* effects = Effects::EffectManager::Instance())
        effects->PlayEffect(type, root->Position() + UP * height, root, 0.0f);
}

void StageObjectDirectorBase::BuildStateManager() {
    // Both Start and StartPresentation call this, so a machine that already has its states is left
    // as it is.
    if (!m_StateManager.StateFuncs().empty())
        return;
    if (m_Keys.WaitOtherDirector)
        m_StateManager.AddState(m_Keys.WaitOtherDirector, [this] { return WaitOtherDirectorState(); });
    m_StateManager.AddState(m_Keys.CameraChangeToObject, [this] { return CameraChangeToObjectState(); });
    m_StateManager.AddState(m_Keys.Object, [this] { return ObjectState(); });
    m_StateManager.AddState(m_Keys.CameraUndo, [this] { return CameraUndoState(); });
    m_StateManager.SetImmediateExecution(true);
}

int StageObjectDirectorBase::WaitOtherDirectorState() {
    if (IsWaitingForOtherDirector())
        return m_Keys.WaitOtherDirector;
    return m_Keys.CameraChangeToObject;
}

int StageObjectDirectorBase::CameraChangeToObjectState() {
    // The entry tick adds no time. With frames of 0.5 seconds, the 2.0 seconds are reached on the
    // fourth tick after it.
    if (m_StateManager.IsChangedState()) {
        SetCameraPriority(CAMERA_PRIORITY_DIRECTING);
        m_ElapsedTime = 0.0f;
        m_Duration = CAMERA_CHANGE_DURATION;
        return m_Keys.CameraChangeToObject;
    }
    m_ElapsedTime += Engine::Time::DeltaTime();
    if (m_ElapsedTime >= m_Duration)
        return m_Keys.Object;
    return m_Keys.CameraChangeToObject;
}

int StageObjectDirectorBase::ObjectState() {
    if (m_StateManager.IsChangedState()) {
        PlayObjectStep();
        m_ElapsedTime = 0.0f;
        m_Duration = OBJECT_DURATION;
    } else {
        m_ElapsedTime += Engine::Time::DeltaTime();
    }
    if (m_ElapsedTime >= m_Duration) {
        // Raised once per pass, since the step is left on the next line. The camera is still on
        // the object while listeners run.
        m_OnCompletedAction.Invoke();
        return m_Keys.CameraUndo;
    }
    return m_Keys.Object;
}

int StageObjectDirectorBase::CameraUndoState() {
    if (m_StateManager.IsChangedState()) {
        // The camera drops before the hook runs, so a presentation released by the hook does not
        // compete with this one's raised priority.
        SetCameraPriority(CAMERA_PRIORITY_IDLE);
        OnCameraUndo();
        m_ElapsedTime = 0.0f;
        m_Duration = CAMERA_UNDO_DURATION;
        return m_Keys.CameraUndo;
    }
    m_ElapsedTime += Engine::Time::DeltaTime();
    // Key 0 is None in the directors' enumerations and has no step registered, so the run ends
    // here.
    if (m_ElapsedTime >= m_Duration)
        return 0;
    return m_Keys.CameraUndo;
}

} // namespace Games::Scenes::MainGame::Objects
