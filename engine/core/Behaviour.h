#pragma once
// A component with per-frame callbacks, trigger callbacks and resumable tasks.
//
// The world calls only what runs: a behaviour that does not override Update, LateUpdate or
// FixedUpdate is dropped from that callback's list after its first call of the empty default, and
// one with nothing to do for a while switches its Update off (SetReceivesUpdate) so that it costs
// nothing per frame. An override must therefore never call Behaviour's own default.
#include "engine/core/Component.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Collider;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // Runs the task up to its first wait now; the engine resumes it between frames.
    void StartTask(Task task);
    void StopAllTasks();
    int RunningTaskCount() const { return static_cast<int>(m_Tasks.size()); }

    // Whether Start has run (the behaviour's first frame).
    bool HasStarted() const { return m_Started; }
    // Off: Update is not called (LateUpdate, FixedUpdate, triggers and tasks go on). On by default.
    void SetReceivesUpdate(bool receives);
    bool ReceivesUpdate() const { return m_ReceivesUpdate; }

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

protected:
    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();

private:
    friend class World;
    void ResumeTasks();
    // Resumes one task; one that threw is reported with this behaviour as its owner.
    void ResumeTask(Task& task);
    void LiveChanged() override;
    // Moves the behaviour into and out of the world's callback lists to match its state.
    void Relist();

    // Bits of the callbacks a behaviour has, and of the lists it is in.
    enum : uint8_t { UPDATE = 1, LATE_UPDATE = 2, FIXED_UPDATE = 4, TASKS = 8, START = 16 };

    std::vector<Task> m_Tasks;
    World* m_World = nullptr;
    uint64_t m_Serial = 0; // creation order
    uint8_t m_Has = UPDATE | LATE_UPDATE | FIXED_UPDATE;
    uint8_t m_Listed = 0;
    bool m_Started = false;
    bool m_ReceivesUpdate = true;
};

} // namespace Engine
