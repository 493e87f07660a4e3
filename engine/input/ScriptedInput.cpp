/*
 * Records chained finger commands as whole frames and plays them back one per Poll. Commands edit
 * m_Plan, the state at the end of the script so far, and PushPlan copies it into m_Queue; Poll
 * moves the front of the queue into m_Current and reports that. Commands are therefore checked
 * against the planned state, while IsDown looks at the played one.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {

ScriptedInput::Finger* ScriptedInput::FindInPlan(int finger) {
    for (Finger& f : m_Plan)
        if (f.finger == finger)
            return &f;
    return nullptr;
}

void ScriptedInput::PushPlan() {
    // The copy is queued before lifted fingers leave the plan, so a release or cancel appears in
    // exactly one queued frame.
    m_Queue.push_back(m_Plan);
    std::erase_if(m_Plan, [](const Finger& f) { return f.state != FingerState::Held; });
}

ScriptedInput& ScriptedInput::Down(Vector2 point, int finger) {
    if (Finger* f = FindInPlan(finger))
        f->position = point;
    else
        m_Plan.push_back({finger, point, FingerState::Held});
    PushPlan();
    return *this;
}

ScriptedInput& ScriptedInput::MoveTo(Vector2 point, int frames, int finger) {
    Finger* f = FindInPlan(finger);
    if (!f) {
        Log::Warning("ScriptedInput: MoveTo of finger {}, which is not down; put it down first", finger);
        return *this;
    }
    const Vector2 from = f->position;
    // Zero or negative counts become one frame, which jumps straight to the point and keeps the
    // division below valid.
    const int n = std::max(frames, 1);
    // Counting from 1 leaves out the start: from x 100 to 300 in 4 frames, the queued positions
    // are 150, 200, 250 and 300.
    for (int i = 1; i <= n; ++i) {
        FindInPlan(finger)->position =
            from + (point - from) * (static_cast<float>(i) / static_cast<float>(n));
        PushPlan();
    }
    return *this;
}

ScriptedInput& ScriptedInput::Hold(int frames) {
    for (int i = 0; i < frames; ++i)
        PushPlan();
    return *this;
}

void ScriptedInput::Lift(int finger, FingerState how) {
    Finger* f = FindInPlan(finger);
    if (!f) {
        Log::Warning("ScriptedInput: finger {} is lifted but is not down", finger);
        return;
    }
    f->state = how;
    PushPlan();
}

ScriptedInput& ScriptedInput::Up(int finger) {
    Lift(finger, FingerState::Released);
    return *this;
}

ScriptedInput& ScriptedInput::Cancel(int finger) {
    Lift(finger, FingerState::Canceled);
    return *this;
}

ScriptedInput& ScriptedInput::Tap(Vector2 point, int finger) {
    return Down(point, finger).Up(finger);
}

ScriptedInput& ScriptedInput::Drag(Vector2 from, Vector2 to, int frames, int finger) {
    return Down(from, finger).MoveTo(to, frames, finger).Up(finger);
}

bool ScriptedInput::IsDown(int finger) const {
    return std::any_of(m_Current.begin(), m_Current.end(), [finger](const Finger& f) {
        return f.finger == finger && f.state == FingerState::Held;
    });
}

void ScriptedInput::Clear() {
    m_Queue.clear();
    m_Plan.clear();
    // These fingers stay in m_Current so that a Poll finding the queue still empty can report them
    // canceled once before dropping them.
    for (Finger& f : m_Current)
        f.state = FingerState::Canceled;
}

void ScriptedInput::Poll(const InputScreen& /*screen*/, std::vector<TouchContact>& out) {
    if (!m_Queue.empty()) {
        m_Current = std::move(m_Queue.front());
        m_Queue.pop_front();
    }
    for (const Finger& f : m_Current) {
        TouchContact c;
        c.id = f.finger;
        c.position = f.position;
        c.released = f.state == FingerState::Released;
        c.canceled = f.state == FingerState::Canceled;
        out.push_back(c);
    }
    // Lifted fingers are reported once; the rest rest until the script moves them.
    std::erase_if(m_Current, [](const Finger& f) { return f.state != FingerState::Held; });
}

} // namespace Engine
