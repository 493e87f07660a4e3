#pragma once
// An engine subsystem (physics, navigation, audio, rendering) driven by the frame loop. A world
// holds one of each type it is given, and runs each in the phases of the frame it is scheduled
// for (World::Schedule; the engine's own table is engine/app/FrameSchedule).
namespace Engine {

class Scene;

// The points of a frame at which systems run, in frame order (World::RunFrame).
enum class FramePhase { BeginFrame, FixedStep, AfterStart, Update, LateUpdate, EndOfFrame };
inline constexpr int FRAME_PHASE_COUNT = 6;

class System {
public:
    virtual ~System() = default;
    // First thing in every frame (input builds the frame's touches here).
    virtual void BeginFrame() {}
    // After the behaviours' FixedUpdate, once per fixed step.
    virtual void FixedStep(float /*fixedDelta*/) {}
    // After the Start of the behaviours in their first frame, before any Update.
    virtual void AfterStart() {}
    // After the behaviours' Update.
    virtual void Update(float /*deltaTime*/) {}
    // After the behaviours' LateUpdate.
    virtual void LateUpdate(float /*deltaTime*/) {}
    // After destroyed objects were torn down, before a requested scene load.
    virtual void EndOfFrame() {}
};

} // namespace Engine
