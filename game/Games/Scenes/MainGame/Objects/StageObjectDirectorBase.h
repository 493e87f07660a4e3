#pragma once
// What a stage object asks of its presentation directors: the look before the presentation, or
// the presentation itself (skipped: its final look at once).
//
// Every live presentation runs the same timed machine, kept here: an optional wait for other
// presentations, the camera move to the object, the object step (the director's own look,
// effects and sound, then the completion event), and the camera return. A director adds only
// what differs: the keys of its state enumeration, whether it waits, the object step's entry
// work and what it does when its camera returns.
#include "Games/Effects/EffectParam.h"
#include "Games/Scenes/MainGame/Objects/StageObjectAppearanceDirectorParam.h"
#include "Libraries/States/StateManager.h"
#include "Libraries/Transforms/Scaler.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Action.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>
#include <vector>

namespace Games::Scenes::MainGame::Objects {

class StageObjectDirectorBase : public Engine::Behaviour {
public:
    // What a director presents. A stage object hands the callbacks of its appearance slot only to
    // a director that presents an appearance, those of its completion slot only to one that
    // presents a completion.
    enum class Presentation { Appearance, Completion };

    // Camera priorities: the presenting camera rises above the gameplay camera, then drops below.
    static constexpr int CAMERA_PRIORITY_DIRECTING = 100;
    static constexpr int CAMERA_PRIORITY_IDLE = 5;
    // Seconds of the camera move, of the object step, and of the camera return.
    static constexpr float CAMERA_CHANGE_DURATION = 2.0f;
    static constexpr float OBJECT_DURATION = 1.0f;
    static constexpr float CAMERA_UNDO_DURATION = 2.0f;
    // Seconds of the scale animation at the start of the object step.
    static constexpr float SCALE_DURATION = 0.5f;
    // Heights above their roots of the completion burst over the object and of the walkers' bursts.
    static constexpr float COMPLETE_EFFECT_HEIGHT = 0.5f;
    static constexpr float NON_PLAYER_EFFECT_HEIGHT = 1.2f;

    // The not-yet-presented look.
    virtual void Revert() = 0;
    // Presents the object; with isSkip, puts the final look in place at once, with no camera,
    // effect, sound or event.
    virtual void StartDirecting(bool isSkip) = 0;

    Presentation Presents() const { return m_Presentation; }
    // Raised at the end of the object step, before the camera returns.
    Engine::Signal<>& OnCompletedAction() { return m_OnCompletedAction; }

    Engine::VirtualCamera* VirtualCamera() const { return m_VirtualCamera.Get(); }
    const std::vector<Engine::Ref<Libraries::Transforms::Scaler>>& Scalers() const { return m_Scalers; }

    // What the editor does when the component is reset: the camera becomes the first virtual
    // camera on this object or below it, the scalers every scaler there.
    void Reset();

    static void RegisterFields(Engine::FieldList<StageObjectDirectorBase>& fields);

protected:
    // The keys of the timed steps in the director's own state enumeration; a director that does
    // not wait for other presentations has no waiting step (key 0).
    struct StepKeys {
        int WaitOtherDirector;
        int CameraChangeToObject;
        int Object;
        int CameraUndo;
    };

    StageObjectDirectorBase(Presentation presentation, StepKeys keys)
        : m_Presentation(presentation), m_Keys(keys) {}

    void Start() override;
    void Update() override;

    // Starts the live presentation at its first step; a running one starts again (an appearance
    // still waiting goes on waiting).
    void StartPresentation();
    int CurrStateKey() const { return m_StateManager.CurrState(); }

    // Whether the waiting step goes on waiting; asked only of a director with a waiting step.
    virtual bool IsWaitingForOtherDirector() const { return false; }
    // The object step's entry work: the director's look, effects and sound.
    virtual void PlayObjectStep() = 0;
    // Entry work of the camera return, after the camera has dropped.
    virtual void OnCameraUndo() {}

    // Every scaler, in order, plays the scale curve (nothing without the tuning asset).
    void PlayScalers();
    // An effect at the root's position, raised by height, parented to the root, with no lifetime.
    static void PlayEffect(Effects::EffectParam::EffectType type, Engine::Transform* root, float height);
    void SetCameraPriority(int priority) {
        if (m_VirtualCamera)
            m_VirtualCamera->SetPriority(priority);
    }

    std::shared_ptr<StageObjectAppearanceDirectorParam> m_StageObjectAppearanceDirectorParam;
    // The presenting camera; its priority decides what the camera rig shows.
    Engine::Ref<Engine::VirtualCamera> m_VirtualCamera;
    // The model the presentation reveals.
    Engine::Ref<Engine::SceneObject> m_Root;
    std::vector<Engine::Ref<Libraries::Transforms::Scaler>> m_Scalers;

private:
    // The machine is built at the first frame, or earlier by a presentation that cannot wait.
    void BuildStateManager();
    int WaitOtherDirectorState();
    int CameraChangeToObjectState();
    int ObjectState();
    int CameraUndoState();

    const Presentation m_Presentation;
    const StepKeys m_Keys;
    Libraries::States::StateManager<int> m_StateManager;
    // The running timed step.
    float m_ElapsedTime = 0.0f;
    float m_Duration = 0.0f;
    Engine::Action<> m_OnCompletedAction;
};

} // namespace Games::Scenes::MainGame::Objects
