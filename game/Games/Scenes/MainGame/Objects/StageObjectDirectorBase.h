#pragma once
// What a stage object asks of its presentation directors: the look before the presentation, or
// the presentation itself (skipped: its final look at once). The fixed timings every director
// shares sit here too.
#include "engine/core/Behaviour.h"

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
};

} // namespace Games::Scenes::MainGame::Objects
