#pragma once
// Presents the completion of a road: the same camera move, scaling, colouring, bursts and sound
// as an ordinary completion, but the completed look removes the road's fence, and a road holds
// nothing back: it is not counted among the completion presentations, so the appearances it
// opens start at once, beside it.
#include "Games/Scenes/MainGame/Objects/StageObjectCompleteDirectorBase.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Games::Scenes::MainGame::Objects {

class StageObjectRoadCompleteDirector : public StageObjectCompleteDirectorBase {
    ENGINE_COMPONENT(StageObjectRoadCompleteDirector)
protected:
    void Awake() override;
    // The completed road (required, like the fence) without the fence, or the fence up and no
    // road. The camera is left alone.
    void SetCompletedLook(bool completed) override;

private:
    // The barrier shown while the road is not completed.
    Engine::Ref<Engine::SceneObject> m_Fence;
};

} // namespace Games::Scenes::MainGame::Objects
