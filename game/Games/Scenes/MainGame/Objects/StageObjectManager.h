#pragma once
// The stage's registry of stage objects. It initialises them when the main game starts, runs the
// completion cascade (a completed object re-tests every object that waits for it, which may open
// or even complete in turn), announces when every object is completed, keeps the count of
// completion presentations in progress that appearance presentations and the result screen wait
// for, and after each presentation rebuilds the navigation and sends idle walkers off.
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "NavMeshSurfaceCreator.h"
#include "engine/core/Action.h"
#include "engine/core/Ref.h"

#include <vector>

namespace Games::Scenes::MainGame::Objects {

class StageObjectManager : public Libraries::Singletons::SingletonBehaviour<StageObjectManager> {
    ENGINE_COMPONENT(StageObjectManager)
public:
    // By each stage object at its first frame.
    void AddObject(StageObject* stageObject);
    // Once, after every object has registered and the walkers are initialised: shows every
    // object in its saved state without presentation, then rebuilds the navigation.
    void Init();

    // Raised when every registered object is completed (inside the payment that did it).
    Engine::Signal<>& OnCompletedAllStageAction() { return m_OnCompletedAllStageAction; }

    // The count of completion presentations in progress; lowering has no floor.
    void AddCompleteDirectorCount() { ++m_ProcessingCompleteDirectorCount; }
    void DecCopleteDirectorCount() { --m_ProcessingCompleteDirectorCount; }
    bool IsProcessingCopleteDirector() const { return m_ProcessingCompleteDirectorCount > 0; }
    int ProcessingCompleteDirectorCount() const { return m_ProcessingCompleteDirectorCount; }

    const std::vector<Engine::Ref<StageObject>>& StageObjects() const { return m_StageObjects; }
    NavMeshSurfaceCreator* SurfaceCreator() const { return m_NavMeshSurfaceCreator.Get(); }

protected:
    void OnDestroy() override;

private:
    // A save written under another table can hold a Closed object whose prerequisites are
    // complete (one completed only while loading, say): it opens, or completes, before anything
    // is shown.
    void OpenObjectsWaitingForLoadedOnes();
    void OnAppearanceObject(StageObject* stageObject);
    void OnCompleteObject(StageObject* completed);
    void OnCompletedObjectAppearance();
    void OnCompletedStageObject();
    // A presentation ended: one navigation rebuild and walker start per frame at most.
    void OnEndDirecting();
    void RebuildNavigation();
    static void StartMoveNonPlayers();

    Engine::Ref<NavMeshSurfaceCreator> m_NavMeshSurfaceCreator;
    std::vector<Engine::Ref<StageObject>> m_StageObjects;
    // Each object's appearance, completion and director events, heard until OnDestroy.
    std::vector<Engine::Connection> m_StageObjectConnections;
    int m_PrevFrameCount = 0;
    int m_ProcessingCompleteDirectorCount = 0;
    Engine::Action<> m_OnCompletedAllStageAction;
};

} // namespace Games::Scenes::MainGame::Objects
