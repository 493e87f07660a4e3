#pragma once
// Presents the completion of a road: the same camera move, scaling, colouring, bursts and sound
// as an ordinary completion, but the completed look removes the road's fence, and a road holds
// nothing back: it is not counted among the completion presentations, so the appearances it
// opens start at once, beside it.
#include "Games/Scenes/MainGame/Objects/ObjectColorChanger.h"
#include "Games/Scenes/MainGame/Objects/StageObjectDirectorBase.h"
#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace Games::Scenes::MainGame::Objects {

class StageObjectRoadCompleteDirector : public StageObjectDirectorBase {
    ENGINE_COMPONENT(StageObjectRoadCompleteDirector)
public:
    enum class State : int { None = 0, CameraChangeToObject = 1, ObjectComplete = 2, CameraUndo = 3 };

    StageObjectRoadCompleteDirector();

    // Colours by progress, hides the completed road and puts the fence up. The camera is left alone.
    void Revert() override;
    // Skipped: the completed road at once, fence down. Live: starts the presentation.
    void StartDirecting(bool isSkip) override;

    // Raised at the end of the completion step, before the camera returns.
    Engine::Action<>& OnCompletedStageObjectAction() { return OnCompletedAction(); }

    State CurrState() const { return static_cast<State>(CurrStateKey()); }

protected:
    void Awake() override;
    // The entry steps of the completion: scaling, colouring, road, fence, effects, sound.
    void PlayObjectStep() override;

private:
    void SetCompletedLook(bool completed);

    Engine::Ref<ObjectColorChanger> m_ObjectColorChanger;
    Engine::Ref<Engine::Transform> m_EffectRoot;
    std::vector<Engine::Ref<Engine::Transform>> m_BlastEffectRoots;
    std::vector<Engine::Ref<Engine::Transform>> m_NonPlayerEffectRoots;
    // The barrier shown while the road is not completed.
    Engine::Ref<Engine::SceneObject> m_Fence;
};

} // namespace Games::Scenes::MainGame::Objects
