/*
 * Switches a road between its fenced and its completed state by turning two scene objects on and
 * off in opposite senses, each one only if it is set.
 */
#include "Games/Scenes/MainGame/Objects/StageObjectRoadCompleteDirector.h"

#include "engine/core/Log.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(StageObjectRoadCompleteDirector) {
    fields.Base<StageObjectCompleteDirectorBase>();
    fields.Add("m_Fence", &StageObjectRoadCompleteDirector::m_Fence);
}

void StageObjectRoadCompleteDirector::Awake() {
    StageObjectCompleteDirectorBase::Awake();
    const std::string& name = GetSceneObject()->Name();
    if (!m_Root)
        Engine::Log::Error(
            "StageObjectRoadCompleteDirector on '{}': m_Root is not set; no completed road is shown", name);
    if (!m_Fence)
        Engine::Log::Error(
            "StageObjectRoadCompleteDirector on '{}': m_Fence is not set; no fence is switched", name);
}

// The two references are tested separately, so a missing one does not stop the other from being
// switched; false hides the road and puts the fence back.
void StageObjectRoadCompleteDirector::SetCompletedLook(bool completed) {
    if (m_Root)
        m_Root->SetActive(completed);
    if (m_Fence)
        m_Fence->SetActive(!completed);
}

} // namespace Games::Scenes::MainGame::Objects
