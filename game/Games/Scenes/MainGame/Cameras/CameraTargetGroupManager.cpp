/*
 * Edits the membership of one camera target group and the height of one helper transform. Adding
 * and removing both look the transform up first, so repeating either call changes nothing. The
 * swappable member is built on those two calls plus a remembered transform, which tells the next
 * swap whom to take out.
 */
#include "Games/Scenes/MainGame/Cameras/CameraTargetGroupManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Games::Scenes::MainGame::Cameras {

ENGINE_REGISTER_COMPONENT(CameraTargetGroupManager) {
    fields.Base<SingletonBehaviour<CameraTargetGroupManager>>();
    fields.Add("m_CameraTargetGroup", &CameraTargetGroupManager::m_CameraTargetGroup);
    fields.Add("m_TargetAssistantTrans", &CameraTargetGroupManager::m_TargetAssistantTrans);
}

void CameraTargetGroupManager::SetTargetAssistantHeight(float height) {
    Engine::Transform* assistant = m_TargetAssistantTrans.Get();
    if (!assistant) {
        Engine::Log::Error("CameraTargetGroupManager on '{}': m_TargetAssistantTrans is not set",
                           GetSceneObject()->Name());
        return;
    }
    Engine::Vector3 p = assistant->Position();
    p.y = height;
    assistant->SetPosition(p);
}

Engine::TargetGroup* CameraTargetGroupManager::Group() const {
    Engine::TargetGroup* group = m_CameraTargetGroup.Get();
    if (!group)
        Engine::Log::Error("CameraTargetGroupManager on '{}': m_CameraTargetGroup is not set",
                           GetSceneObject()->Name());
    return group;
}

void CameraTargetGroupManager::AddGroupTarget(Engine::Transform* targetTrans, float weight, float radius) {
    if (!targetTrans)
        return;
    Engine::TargetGroup* group = Group();
    // FindMember gives a negative index for a transform outside the group, so zero already means
    // it is a member.
    if (!group || group->FindMember(targetTrans) >= 0)
        return;
    group->AddMember(targetTrans, weight, radius);
}

void CameraTargetGroupManager::RemoveGroupTarget(Engine::Transform* targetTrans) {
    if (!targetTrans)
        return;
    Engine::TargetGroup* group = Group();
    if (!group || group->FindMember(targetTrans) < 0)
        return;
    group->RemoveMember(targetTrans);
}

void CameraTargetGroupManager::SetGroupTarget(Engine::Transform* targetTrans, float weight, float radius) {
    // Setting the current target again returns here, so a different weight or radius passed with
    // it is not applied.
    if (targetTrans == m_PrevTargetTrans.Get())
        return;
    // The old target leaves before the new one joins: going from A to B removes A, adds B and
    // remembers B. Null removes A and remembers nothing.
    RemoveGroupTarget(m_PrevTargetTrans.Get());
    if (targetTrans)
        AddGroupTarget(targetTrans, weight, radius);
    m_PrevTargetTrans.Reset(targetTrans);
}

} // namespace Games::Scenes::MainGame::Cameras
