#include "engine/core/Behaviour.h"

#include "engine/core/World.h"

namespace Engine {

Behaviour::~Behaviour() {
    if (m_BehaviourIndex >= 0 && World::HasCurrent())
        World::Current().UnregisterBehaviour(this);
}

void Behaviour::StartTask(Task task) {
    if (task.Done())
        return;
    task.Resume();
    if (!task.Done())
        m_Tasks.push_back(std::move(task));
}

void Behaviour::StopAllTasks() {
    m_Tasks.clear();
}

void Behaviour::ResumeTasks() {
    // Tasks started while resuming are appended and first checked next frame.
    const size_t count = m_Tasks.size();
    for (size_t i = 0; i < count && i < m_Tasks.size(); ++i) {
        if (m_Tasks[i].Ready()) {
            Task running = std::move(m_Tasks[i]);
            running.Resume();
            if (i < m_Tasks.size())
                m_Tasks[i] = std::move(running);
            if (IsDestroyRequested())
                break;
        }
    }
    std::erase_if(m_Tasks, [](const Task& t) { return t.Done(); });
}

} // namespace Engine
