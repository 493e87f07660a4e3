#pragma once
// The world's cameras, virtual cameras and brains. After the behaviours' LateUpdate it updates
// every brain, so the camera sees where everything ended up this frame.
#include "engine/core/System.h"

#include <vector>

namespace Engine {

class Camera;
class CameraBrain;
class VirtualCamera;

class CameraSystem : public System {
public:
    void LateUpdate(float deltaTime) override;

    Camera* MainCamera() const;
    // Highest priority among the live virtual cameras; ties go to the one enabled last.
    VirtualCamera* PickVirtualCamera() const;
    // Some brain shows it now: alone, or as the camera a blend is heading to.
    bool IsLive(const VirtualCamera* camera) const;
    const std::vector<VirtualCamera*>& VirtualCameras() const { return m_VirtualCameras; }

private:
    friend class Camera;
    friend class CameraBrain;
    friend class VirtualCamera;
    void AddCamera(Camera* camera) { m_Cameras.push_back(camera); }
    void RemoveCamera(Camera* camera);
    void AddVirtualCamera(VirtualCamera* camera);
    void RemoveVirtualCamera(VirtualCamera* camera);
    void AddBrain(CameraBrain* brain) { m_Brains.push_back(brain); }
    void RemoveBrain(CameraBrain* brain);

    std::vector<Camera*> m_Cameras;
    std::vector<VirtualCamera*> m_VirtualCameras; // in the order they were enabled
    std::vector<CameraBrain*> m_Brains;
};

} // namespace Engine
