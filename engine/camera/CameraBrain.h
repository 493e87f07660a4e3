#pragma once
// Drives the camera on its object from the virtual cameras. After every LateUpdate it picks the
// highest-priority live virtual camera; when that changes it blends from the pose shown at that
// moment to the new camera over the blend time (eased in and out by default), a cut when the
// time is 0 or when nothing was shown before.
#include "engine/camera/CameraState.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine {

class CameraSystem;

class CameraBrain : public Component {
    ENGINE_COMPONENT(CameraBrain)
public:
    enum class BlendStyle : int { Cut = 0, EaseInOut = 1, Linear = 2 };

    VirtualCamera* ActiveVirtualCamera() const { return m_Active.Get(); }
    bool IsBlending() const { return m_Blending; }
    // How far the running blend is, 0 to 1 before easing; 1 when not blending.
    float BlendProgress() const;
    // The camera the running blend started from (null when the blend started from nothing live).
    VirtualCamera* BlendFrom() const { return m_Blending ? m_BlendFrom.Get() : nullptr; }
    float DefaultBlendTime() const { return m_DefaultBlendTime; }
    void SetDefaultBlendTime(float seconds) { m_DefaultBlendTime = seconds; }
    BlendStyle DefaultBlendStyle() const { return m_DefaultBlendStyle; }
    void SetDefaultBlendStyle(BlendStyle style) { m_DefaultBlendStyle = style; }
    // The pose put on the camera by the last update.
    const CameraState& CurrentState() const { return m_Output; }

    // One step: pick, blend, place the camera. The camera system calls it after LateUpdate.
    void UpdateBrain(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float Aspect() const;
    void Apply();

    float m_DefaultBlendTime = 1.0f;
    BlendStyle m_DefaultBlendStyle = BlendStyle::EaseInOut;

    CameraSystem* m_System = nullptr;
    Ref<VirtualCamera> m_Active;
    Ref<VirtualCamera> m_BlendFrom;
    CameraState m_BlendStart;
    CameraState m_Output;
    bool m_HasOutput = false;
    bool m_Blending = false;
    float m_BlendElapsed = 0.0f;
    float m_BlendDuration = 0.0f;
    BlendStyle m_BlendStyle = BlendStyle::EaseInOut;
};

} // namespace Engine
