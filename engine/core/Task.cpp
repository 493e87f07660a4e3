/*
 * Stores in the promise what a coroutine waits for, tests that wait against the clocks or a
 * condition, and runs the coroutine on to its next wait.
 */
#include "engine/core/Task.h"

#include "engine/core/Time.h"

namespace Engine {

std::suspend_always Task::promise_type::await_transform(const NextFrame&) {
    wait = Wait::Frame;
    frame = Time::FrameCount();
    return {};
}
std::suspend_always Task::promise_type::await_transform(const WaitSeconds& w) {
    wait = Wait::Scaled;
    until = Time::TimeSinceStart() + w.seconds;
    return {};
}
std::suspend_always Task::promise_type::await_transform(const WaitRealSeconds& w) {
    wait = Wait::Real;
    until = Time::RealtimeSinceStartup() + w.seconds;
    return {};
}
std::suspend_always Task::promise_type::await_transform(const WaitUntil& w) {
    wait = Wait::Condition;
    // The promise takes ownership here and frees the condition of an earlier wait.
    condition.reset(w.Take());
    return {};
}

bool Task::Ready() const {
    if (Done())
        return false;
    const promise_type& p = m_Handle.promise();
    switch (p.wait) {
    case promise_type::Wait::None:
        return true;
    case promise_type::Wait::Frame:
        // A wait begun in frame 10 ends in frame 11 at the earliest, however often it is tested in
        // between.
        return Time::FrameCount() > p.frame;
    case promise_type::Wait::Scaled:
        // Without the small tolerance, rounding in the clock could hold the task back for another
        // frame.
        return Time::TimeSinceStart() >= p.until - 1e-9;
    case promise_type::Wait::Real:
        return Time::RealtimeSinceStartup() >= p.until - 1e-9;
    case promise_type::Wait::Condition:
        return !p.condition || !*p.condition || (*p.condition)();
    }
    return true;
}

void Task::Resume() {
    if (Done())
        return;
    // Cleared before resuming, because the next co_await sets a new wait during the call.
    m_Handle.promise().wait = promise_type::Wait::None;
    m_Handle.resume();
}

} // namespace Engine
