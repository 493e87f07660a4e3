#include "engine/app/FrameSchedule.h"

#include "engine/audio/AudioSystem.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/World.h"
#include "engine/debug/ImGuiLayer.h"
#include "engine/framestep/FrameBuilder.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

void FrameSchedule::Install(World& world) {
    InputSystem& input = world.AddSystem<InputSystem>();
    PhysicsSystem& physics = world.AddSystem<PhysicsSystem>();
    UI::EventSystem& events = world.AddSystem<UI::EventSystem>();
    NavigationSystem& navigation = world.AddSystem<NavigationSystem>();
    CameraSystem& cameras = world.AddSystem<CameraSystem>();
    AudioSystem& audio = world.AddSystem<AudioSystem>();
    // Held for the components and the windowed run; they run in no phase.
    world.AddSystem<RenderRegistry>();
    world.AddSystem<FrameBuilder>();
    world.AddSystem<Debug::ImGuiLayer>();

    // Each phase after the behaviours' own step of it (BeginFrame and EndOfFrame: before and
    // after everything), its systems in this order.
    world.Schedule(FramePhase::BeginFrame, {&input});   // the frame's touches
    world.Schedule(FramePhase::FixedStep, {&physics});  // after FixedUpdate: step, trigger callbacks
    world.Schedule(FramePhase::AfterStart, {&physics}); // trigger callbacks held for Start
    world.Schedule(FramePhase::Update, {&events, &navigation, &audio}); // taps, agents, voices
    world.Schedule(FramePhase::LateUpdate, {&cameras, &audio});         // camera brains, listener
    world.Schedule(FramePhase::EndOfFrame, {&input});                   // the touches are spent
}

} // namespace Engine
