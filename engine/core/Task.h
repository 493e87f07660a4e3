#pragma once
// Resumable tasks on C++20 coroutines. A behaviour starts one with StartTask; the engine resumes it
// between frames once its wait is over, and drops it when its owner is destroyed.
//
//   Engine::Task Blink() {
//       co_await Engine::WaitSeconds(0.5f);
//       co_await Engine::WaitUntil([this] { return m_Ready; });
//   }
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

struct NextFrame {};
struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};

class Task {
public:
    struct promise_type {
        enum class Wait { None, Frame, Scaled, Real, Condition };
        Wait wait = Wait::None;
        double until = 0; // scaled or real time at which the wait ends
        int frame = 0;    // the frame in which a next-frame wait began
        std::function<bool()> condition;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(WaitUntil w);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_Handle(h) {}
    Task(Task&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Destroy();
            m_Handle = std::exchange(o.m_Handle, {});
        }
        return *this;
    }
    ~Task() { Destroy(); }

    bool Done() const { return !m_Handle || m_Handle.done(); }
    // True when the wait is over and the task should run on.
    bool Ready() const;
    void Resume();

private:
    void Destroy() {
        if (m_Handle)
            m_Handle.destroy();
        m_Handle = {};
    }
    Handle m_Handle;
};

} // namespace Engine
