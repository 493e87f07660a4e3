#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"

#include "Games/Scenes/MainGame/NonPlayers/NonPlayerManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(StageObjectManager) {
    fields.Base<Libraries::Singletons::SingletonBehaviour<StageObjectManager>>();
    fields.Add("m_NavMeshSurfaceCreator", &StageObjectManager::m_NavMeshSurfaceCreator);
}

void StageObjectManager::AddObject(StageObject* stageObject) {
    if (!stageObject)
        return;
    // Null is ignored but duplicates are not, so each object should be added once; a second call
    // would connect its signals twice.
    m_StageObjects.emplace_back(stageObject);
    m_StageObjectConnections.push_back(
        stageObject->OnAppearanceAction().Connect(this, &StageObjectManager::OnAppearanceObject));
    m_StageObjectConnections.push_back(
        stageObject->OnCompleteAction().Connect(this, &StageObjectManager::OnCompleteObject));
    m_StageObjectConnections.push_back(stageObject->RegistOnCompletedObjectAppearanceAction(
        this, &StageObjectManager::OnCompletedObjectAppearance));
    m_StageObjectConnections.push_back(
        stageObject->RegistOnCompletedStageObjectAction(this, &StageObjectManager::OnCompletedStageObject));
}

void StageObjectManager::Init() {
    // Objects are looked up by index: a cascade may not add any, but a destroyed one reads null.
    for (size_t i = 0; i < m_StageObjects.size(); ++i)
        if (StageObject* stageObject = m_StageObjects[i].Get())
            stageObject->Init();
    OpenObjectsWaitingForLoadedOnes();
    for (size_t i = 0; i < m_StageObjects.size(); ++i)
        if (StageObject* stageObject = m_StageObjects[i].Get())
            stageObject->ApplyState(true);
    // Skipped presentations leave no trace in the count.
    m_ProcessingCompleteDirectorCount = 0;
    RebuildNavigation();
    StartMoveNonPlayers();
}

void StageObjectManager::OpenObjectsWaitingForLoadedOnes() {
    // Rounds until nothing moves: an object may wait for one registered after it. Each object
    // leaves Closed at most once, so this ends.
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 0; i < m_StageObjects.size(); ++i) {
            StageObject* stageObject = m_StageObjects[i].Get();
            const ObjectData* data = stageObject ? stageObject->ObjectData() : nullptr;
            if (!data || data->State() != StageObject::ObjectState::Closed)
                continue;
            stageObject->CheckState();
            moved = moved || data->State() != StageObject::ObjectState::Closed;
        }
    }
}

void StageObjectManager::OnDestroy() {
    // The connections lead to member functions of this manager, so they are dropped before the
    // list of objects goes.
    m_StageObjectConnections.clear();
    m_StageObjects.clear();
}

void StageObjectManager::OnAppearanceObject(StageObject* /*stageObject*/) {}

void StageObjectManager::OnCompleteObject(StageObject* completed) {
    // Read before the loop, so the cascade does not depend on the completed object still being
    // there.
    const int completedId = completed->ObjectId();
    // A dependant's events run inside CheckState, so a nested completion finishes its own cascade
    // (and may announce the clear) before this loop goes on.
    for (size_t i = 0; i < m_StageObjects.size(); ++i) {
        StageObject* stageObject = m_StageObjects[i].Get();
        if (stageObject && stageObject->ExistNeedCompletedObjectId(completedId))
            stageObject->CheckState();
    }
    // A destroyed object reads null and does not hold up the clear; a single living object in any
    // other state does.
    for (const Engine::Ref<StageObject>& ref : m_StageObjects)
        if (ref && ref->CurrentState() != StageObject::ObjectState::Completed)
            return;
    Engine::Log::Info("全ステージ開放");
    m_OnCompletedAllStageAction.Invoke();
}

void StageObjectManager::OnCompletedObjectAppearance() {
    OnEndDirecting();
}

void StageObjectManager::OnCompletedStageObject() {
    OnEndDirecting();
}

void StageObjectManager::OnEndDirecting() {
    const int frame = Engine::Time::FrameCount();
    // Several presentations can end in one frame. If two end in frame 120, the first rebuilds and
    // stores 120, and the second returns here. One rebuild is enough, because each look went in
    // place at the start of its object step.
    if (frame == m_PrevFrameCount)
        return;
    // The navigation comes first, so that walkers set off on the rebuilt surface.
    RebuildNavigation();
    StartMoveNonPlayers();
    m_PrevFrameCount = frame;
}

// A missing creator is logged at each attempt, and the callers still start the walkers afterwards.
void StageObjectManager::RebuildNavigation() {
    if (m_NavMeshSurfaceCreator)
        m_NavMeshSurfaceCreator->Create();
    else
        Engine::Log::Error(
            "StageObjectManager on '{}': m_NavMeshSurfaceCreator is not set; the navigation is "
            "not rebuilt",
            GetSceneObject()->Name());
}

void StageObjectManager::StartMoveNonPlayers() {
    // A stage without walkers has no walker manager.
    if (NonPlayers::NonPlayerManager* nonPlayers = NonPlayers::NonPlayerManager::Instance())
        nonPlayers->StartMoveNonPlayers();
}

} // namespace Games::Scenes::MainGame::Objects
