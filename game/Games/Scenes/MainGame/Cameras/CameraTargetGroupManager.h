#pragma once
// Owns the gameplay camera's target group. Moves the target assistant (the point that follows the
// height of the carried stack) and adds, removes or swaps members of the group.
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "engine/camera/TargetGroup.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Games::Scenes::MainGame::Cameras {

class CameraTargetGroupManager : public Libraries::Singletons::SingletonBehaviour<CameraTargetGroupManager> {
    ENGINE_COMPONENT(CameraTargetGroupManager)
public:
    // World height of the target assistant; its world x and z stay.
    void SetTargetAssistantHeight(float height);
    // Adds a transform not yet in the group; a member keeps its weight and radius.
    void AddGroupTarget(Engine::Transform* targetTrans, float weight, float radius);
    void RemoveGroupTarget(Engine::Transform* targetTrans);
    // The one swappable member: replaces the last one set (an empty transform just removes it).
    void SetGroupTarget(Engine::Transform* targetTrans, float weight, float radius);

private:
    Engine::TargetGroup* Group() const;

    Engine::Ref<Engine::TargetGroup> m_CameraTargetGroup;
    Engine::Ref<Engine::Transform> m_TargetAssistantTrans;
    Engine::Ref<Engine::Transform> m_PrevTargetTrans;
};

} // namespace Games::Scenes::MainGame::Cameras
