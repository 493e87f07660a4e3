#pragma once
// A component with per-frame callbacks, trigger callbacks and resumable tasks.
#include "engine/core/Component.h"
#include "engine/core/Task.h"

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

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

protected:
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

private:
    friend class World;
    void ResumeTasks();
    // Resumes one task; one that threw is reported with this behaviour as its owner.
    void ResumeTask(Task& task);

    std::vector<Task> m_Tasks;
    int m_BehaviourIndex = -1;
    bool m_Started = false;
};

} // namespace Engine
