#pragma once
// An engine subsystem (physics, navigation, audio, rendering) driven by the frame loop.
namespace Engine {

class Scene;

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
