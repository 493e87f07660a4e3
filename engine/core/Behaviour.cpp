#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <exception>

namespace Engine {

Behaviour::~Behaviour() {
    if (m_BehaviourIndex >= 0 && World::HasCurrent())
        World::Current().UnregisterBehaviour(this);
}

void Behaviour::StartTask(Task task) {
    if (task.Done())
        return;
    ResumeTask(task);
    if (!task.Done())
        m_Tasks.push_back(std::move(task));
}

void Behaviour::ResumeTask(Task& task) {
    task.Resume();
    std::exception_ptr thrown = task.TakeException();
    if (!thrown)
        return;
    std::string what = "an exception that is not a std::exception";
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("a task of {} on '{}' threw and was ended: {}", *TypeName() ? TypeName() : "a behaviour",
               GetSceneObject() ? GetSceneObject()->Name() : std::string("?"), what);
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
            ResumeTask(running);
            if (i < m_Tasks.size())
                m_Tasks[i] = std::move(running);
            if (IsDestroyRequested())
                break;
        }
    }
    std::erase_if(m_Tasks, [](const Task& t) { return t.Done(); });
}

} // namespace Engine
