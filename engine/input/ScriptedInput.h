#pragma once
// Touches from a script, for tests and bots. Commands queue touch frames, one frame each unless
// they say otherwise; each frame the input system builds consumes one. Fingers stay down until
// lifted, and with nothing queued the fingers down just rest where they are.
//
//   input.Down({100, 200}).MoveTo({300, 200}, 10).Hold(30).Up();
#include "engine/input/TouchSource.h"

#include <deque>
#include <vector>

namespace Engine {

class ScriptedInput : public TouchSource {
public:
    // The finger goes down at point (a finger already down moves there instead).
    ScriptedInput& Down(Vector2 point, int finger = 0);
    // The finger moves in a straight line to point over `frames` frames (at least one).
    ScriptedInput& MoveTo(Vector2 point, int frames, int finger = 0);
    // Every finger stays where it is for `frames` frames; with none down, frames without touches.
    ScriptedInput& Hold(int frames);
    // The finger lifts (or is canceled) where it is.
    ScriptedInput& Up(int finger = 0);
    ScriptedInput& Cancel(int finger = 0);
    // Down then Up: a two-frame tap.
    ScriptedInput& Tap(Vector2 point, int finger = 0);
    // Down at from, MoveTo over `frames` frames, Up.
    ScriptedInput& Drag(Vector2 from, Vector2 to, int frames, int finger = 0);

    // Frames queued and not yet consumed.
    int PendingFrames() const { return static_cast<int>(m_Queue.size()); }
    bool IsIdle() const { return m_Queue.empty(); }
    bool IsDown(int finger) const;
    // Drops the queue; fingers down are canceled on the next frame.
    void Clear();

    void Poll(const InputScreen& screen, std::vector<TouchContact>& out) override;

private:
    enum class FingerState { Held, Released, Canceled };
    struct Finger {
        int finger = 0;
        Vector2 position{0.0f};
        FingerState state = FingerState::Held;
    };
    using Frame = std::vector<Finger>;

    Finger* FindInPlan(int finger);
    void PushPlan();
    void Lift(int finger, FingerState how);

    std::deque<Frame> m_Queue;
    Frame m_Plan;    // the fingers down after the last queued frame
    Frame m_Current; // the fingers down now
};

} // namespace Engine
