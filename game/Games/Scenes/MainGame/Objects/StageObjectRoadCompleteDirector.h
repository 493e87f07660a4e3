#pragma once
// Presents the completion of a road: the same camera move, scaling, colouring, bursts and sound
// as an ordinary completion, but the completed look removes the road's fence, and a road holds
// nothing back: it is not counted among the completion presentations, so the appearances it
// opens start at once, beside it.
#include "Games/Scenes/MainGame/Objects/ObjectColorChanger.h"
#include "Games/Scenes/MainGame/Objects/StageObjectAppearanceDirectorParam.h"
#include "Games/Scenes/MainGame/Objects/StageObjectDirectorBase.h"
#include "Libraries/States/StateManager.h"
#include "Libraries/Transforms/Scaler.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <vector>

namespace Games::Scenes::MainGame::Objects {

class StageObjectRoadCompleteDirector : public StageObjectDirectorBase {
    ENGINE_COMPONENT(StageObjectRoadCompleteDirector)
public:
    enum class State : int { None = 0, CameraChangeToObject = 1, ObjectComplete = 2, CameraUndo = 3 };

    // Colours by progress, hides the completed road and puts the fence up. The camera is left alone.
    void Revert() override;
    // Skipped: the completed road at once, fence down. Live: starts the presentation.
    void StartDirecting(bool isSkip) override;

    // Raised at the end of the completion step, before the camera returns.
    Engine::Action<>& OnCompletedStageObjectAction() { return m_OnCompletedStageObjectAction; }

    State CurrState() const { return static_cast<State>(m_StateManager.CurrState()); }
    const std::vector<Engine::Ref<Libraries::Transforms::Scaler>>& Scalers() const { return m_Scalers; }

    // What the editor does when the component is reset: the camera becomes the first virtual
    // camera on this object or below it, the scalers every scaler there.
    void Reset();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void BuildStateManager();
    int CameraChangeToObjectState();
    int ObjectCompleteState();
    int CameraUndoState();
    // The entry steps of the completion: scaling, colouring, road, fence, effects, sound.
    void PlayComplete();
    void SetCompletedLook(bool completed);

    std::shared_ptr<StageObjectAppearanceDirectorParam> m_StageObjectAppearanceDirectorParam;
    // Required, like the fence.
    Engine::Ref<Engine::SceneObject> m_Root;
    std::vector<Engine::Ref<Libraries::Transforms::Scaler>> m_Scalers;
    Engine::Ref<ObjectColorChanger> m_ObjectColorChanger;
    Engine::Ref<Engine::Transform> m_EffectRoot;
    std::vector<Engine::Ref<Engine::Transform>> m_BlastEffectRoots;
    std::vector<Engine::Ref<Engine::Transform>> m_NonPlayerEffectRoots;
    // The barrier shown while the road is not completed.
    Engine::Ref<Engine::SceneObject> m_Fence;
    Libraries::States::StateManager<int> m_StateManager;
    Engine::Action<> m_OnCompletedStageObjectAction;
};

} // namespace Games::Scenes::MainGame::Objects
