/*
 * Holds the lists that cameras, virtual cameras and brains join in OnEnable and leave in
 * OnDisable, and runs the brains once per LateUpdate. Each brain calls back into PickVirtualCamera
 * during its update, so all brains choose from the same list. The pointers are not owned here, so
 * a component has to be removed before it dies.
 */
#include "engine/camera/CameraSystem.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace Engine {

void CameraSystem::LateUpdate(float deltaTime) {
    // The size is read again on each pass, so a brain added during the loop is updated in the same
    // frame.
    for (size_t i = 0; i < m_Brains.size(); ++i)
        m_Brains[i]->UpdateBrain(deltaTime);
}

Camera* CameraSystem::MainCamera() const {
    for (Camera* c : m_Cameras)
        if (c->GetSceneObject()->Tag() == Camera::MAIN_CAMERA_TAG)
            return c;
    return m_Cameras.empty() ? nullptr : m_Cameras.front();
}

VirtualCamera* CameraSystem::PickVirtualCamera() const {
    VirtualCamera* best = nullptr;
    // Using >= lets a later entry win a tie: priorities 10, 20, 20 give the third camera.
    for (VirtualCamera* v : m_VirtualCameras)
        if (!best || v->Priority() >= best->Priority())
            best = v;
    return best;
}

bool CameraSystem::IsLive(const VirtualCamera* camera) const {
    return std::any_of(m_Brains.begin(), m_Brains.end(),
                       [camera](const CameraBrain* b) { return b->ActiveVirtualCamera() == camera; });
}

void CameraSystem::RemoveCamera(Camera* camera) {
    std::erase(m_Cameras, camera);
}

void CameraSystem::AddVirtualCamera(VirtualCamera* camera) {
    m_VirtualCameras.push_back(camera);
}

void CameraSystem::RemoveVirtualCamera(VirtualCamera* camera) {
    std::erase(m_VirtualCameras, camera);
}

void CameraSystem::RemoveBrain(CameraBrain* brain) {
    std::erase(m_Brains, brain);
}

} // namespace Engine
