#pragma once
// The engine's systems and the order in which a frame runs them: the one table of the frame.
// The loop installs it in its world; so do tests and benchmarks whose bare world runs components
// that use the engine's systems.
namespace Engine {

class World;

class FrameSchedule {
public:
    // Gives `world` the engine's systems and schedules them in the phases of its frame. A system
    // scheduled later (a tool's) runs after these in each phase it joins.
    static void Install(World& world);
};

} // namespace Engine
