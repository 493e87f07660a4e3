#pragma once
// What a stage object asks of its presentation directors: the look before the presentation, or
// the presentation itself (skipped: its final look at once). The fixed timings every director
// shares sit here too.
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::Objects {

class StageObjectDirectorBase : public Engine::Behaviour {
public:
    // Camera priorities: the presenting camera rises above the gameplay camera, then drops below.
    static constexpr int CAMERA_PRIORITY_DIRECTING = 100;
    static constexpr int CAMERA_PRIORITY_IDLE = 5;
    // Seconds of the camera move, of the model step, and of the camera return.
    static constexpr float CAMERA_CHANGE_DURATION = 2.0f;
    static constexpr float OBJECT_DURATION = 1.0f;
    static constexpr float CAMERA_UNDO_DURATION = 2.0f;
    // Seconds of the scale animation at the start of the model step.
    static constexpr float SCALE_DURATION = 0.5f;

    // The not-yet-presented look.
    virtual void Revert() = 0;
    // Presents the object; with isSkip, puts the final look in place at once, with no camera,
    // effect, sound or event.
    virtual void StartDirecting(bool isSkip) = 0;

    Engine::VirtualCamera* VirtualCamera() const { return m_VirtualCamera.Get(); }

    static void RegisterFields(Engine::FieldList<StageObjectDirectorBase>& fields) {
        fields.Add("m_VirtualCamera", &StageObjectDirectorBase::m_VirtualCamera);
    }

protected:
    void SetCameraPriority(int priority) {
        if (m_VirtualCamera)
            m_VirtualCamera->SetPriority(priority);
    }

    // The presenting camera; its priority decides what the camera rig shows.
    Engine::Ref<Engine::VirtualCamera> m_VirtualCamera;
    // The running timed step.
    float m_ElapsedTime = 0.0f;
    float m_Duration = 0.0f;
};

} // namespace Games::Scenes::MainGame::Objects
