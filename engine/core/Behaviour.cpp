/*
 * Tells the world which callbacks a behaviour needs and runs its tasks. Whenever the callback
 * bits, the update switch, the live state or the presence of tasks changes, Relist asks the world
 * to file the behaviour again. A task runs at once in StartTask, and if unfinished it waits in
 * m_Tasks until ResumeTasks finds it ready.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <exception>

namespace Engine {

Behaviour::~Behaviour() {
    if (m_World)
        m_World->UnregisterBehaviour(this);
}

// Reaching this base version shows that there is no override to call, so the bit is cleared. An
// override that calls it clears its own bit too; the same holds for the two below.
void Behaviour::Update() {
    m_Has &= static_cast<uint8_t>(~UPDATE);
    Relist();
}

void Behaviour::FixedUpdate() {
    m_Has &= static_cast<uint8_t>(~FIXED_UPDATE);
    Relist();
}

void Behaviour::LateUpdate() {
    m_Has &= static_cast<uint8_t>(~LATE_UPDATE);
    Relist();
}

void Behaviour::SetReceivesUpdate(bool receives) {
    if (m_ReceivesUpdate == receives)
        return;
    m_ReceivesUpdate = receives;
    Relist();
}

void Behaviour::LiveChanged() {
    Relist();
}

void Behaviour::Relist() {
    if (m_World)
        m_World->Relist(this);
}

void Behaviour::StartTask(Task task) {
    if (task.Done())
        return;
    // Runs on the caller's stack up to the first suspension; a task that finishes there is never
    // stored.
    ResumeTask(task);
    if (!task.Done()) {
        m_Tasks.push_back(std::move(task));
        if (m_Tasks.size() == 1)
            Relist();
    }
}

void Behaviour::ResumeTask(Task& task) {
    task.Resume();
    std::exception_ptr thrown = task.TakeException();
    if (!thrown)
        return;
    // Kept as the message when the thrown object is not a std::exception.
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
    Relist();
}

void Behaviour::ResumeTasks() {
    // Tasks started while resuming are appended and first checked next frame.
    const size_t count = m_Tasks.size();
    // The size is tested again because a resumed task may call StopAllTasks and empty the list.
    for (size_t i = 0; i < count && i < m_Tasks.size(); ++i) {
        if (m_Tasks[i].Ready()) {
            // Moved out before it runs: the task may start others, and the growing vector would
            // move its elements while one was executing.
            Task running = std::move(m_Tasks[i]);
            ResumeTask(running);
            // If the list was cleared meanwhile there is no slot to return to, and the task ends
            // with this scope.
            if (i < m_Tasks.size())
                m_Tasks[i] = std::move(running);
            if (IsDestroyRequested())
                break;
        }
    }
    std::erase_if(m_Tasks, [](const Task& t) { return t.Done(); });
    if (m_Tasks.empty())
        Relist();
}

} // namespace Engine
