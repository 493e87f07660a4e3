#pragma once
// Resumable tasks on C++20 coroutines. A behaviour starts one with StartTask; the engine resumes it
// between frames once its wait is over, and drops it when its owner is destroyed. A task that throws
// ends there: its owner logs what was thrown, and every other task runs on.
//
//   Engine::Task Blink() {
//       co_await Engine::WaitSeconds(0.5f);
//       co_await Engine::WaitUntil([this] { return m_Ready; });
//   }
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Engine {

struct NextFrame {};
struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
// g++ 12 may destroy a temporary of a co_await expression twice. So the awaited object owns
// nothing (the task takes the condition over), and the condition may capture only what has no
// destructor: `this`, pointers, plain values.
class WaitUntil {
public:
    template <typename F>
    WaitUntil(F&& condition) : m_Condition(new std::function<bool()>(std::forward<F>(condition))) {
        static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                      "a wait condition may capture only this, pointers and plain values");
    }
    std::function<bool()>* Take() const { return std::exchange(m_Condition, nullptr); }

private:
    mutable std::function<bool()>* m_Condition;
};

class Task {
public:
    struct promise_type {
        enum class Wait { None, Frame, Scaled, Real, Condition };
        Wait wait = Wait::None;
        double until = 0; // scaled or real time at which the wait ends
        int frame = 0;    // the frame in which a next-frame wait began
        std::unique_ptr<std::function<bool()>> condition;
        std::exception_ptr exception; // what ended the task, if it threw

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // The task ends (at its final suspend); its owner reports what was thrown.
        void unhandled_exception() { exception = std::current_exception(); }

        // By reference: g++ 12 destroys a by-value awaited temporary twice.
        std::suspend_always await_transform(const NextFrame&);
        std::suspend_always await_transform(const WaitSeconds& w);
        std::suspend_always await_transform(const WaitRealSeconds& w);
        std::suspend_always await_transform(const WaitUntil& w);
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
    // What the task threw, once; null when it did not throw.
    std::exception_ptr TakeException() {
        return m_Handle ? std::exchange(m_Handle.promise().exception, {}) : nullptr;
    }

private:
    void Destroy() {
        if (m_Handle)
            m_Handle.destroy();
        m_Handle = {};
    }
    Handle m_Handle;
};

} // namespace Engine
