/*
 * Chooses what the real camera shows on each update: it asks the CameraSystem for the best virtual
 * camera, has that one update its state, then copies or blends the state into m_Output and applies
 * it to the transform and lens. A change of camera restarts the blend from m_Output, which
 * therefore has to survive between updates. Only the incoming camera is updated during a blend;
 * the outgoing side is a frozen pose.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
// In seconds: a 1 s blend counts as finished once 0.9999 s have been summed.
constexpr float BLEND_END_TOLERANCE = 1e-4f;
} // namespace

ENGINE_REGISTER_COMPONENT(CameraBrain) {
    fields.Add("m_DefaultBlendTime", &CameraBrain::m_DefaultBlendTime);
    fields.Add("m_DefaultBlendStyle", &CameraBrain::m_DefaultBlendStyle);
}

void CameraBrain::OnEnable() {
    m_System = &World::Current().GetSystem<CameraSystem>();
    m_System->AddBrain(this);
}

void CameraBrain::OnDisable() {
    if (m_System)
        m_System->RemoveBrain(this);
}

float CameraBrain::BlendProgress() const {
    return m_Blending && m_BlendDuration > 0.0f ? Math::Clamp01(m_BlendElapsed / m_BlendDuration) : 1.0f;
}

float CameraBrain::Aspect() const {
    // Without a Camera on the same object the view is taken as portrait, 720 / 1280 = 0.5625.
    const Camera* camera = GetComponent<Camera>();
    return camera ? camera->Aspect() : 720.0f / 1280.0f;
}

void CameraBrain::UpdateBrain(float deltaTime) {
    if (!m_System)
        return;
    VirtualCamera* best = m_System->PickVirtualCamera();
    const float aspect = Aspect();
    if (best != m_Active.Get()) {
        const bool blend =
            m_HasOutput && best && m_DefaultBlendStyle != BlendStyle::Cut && m_DefaultBlendTime > 0.0f;
        // Must be copied before m_Active is reset, or the camera being left would be lost.
        m_BlendFrom = m_Active;
        m_Active.Reset(best);
        m_Blending = blend;
        if (blend) {
            // From what is on screen now, so an interrupted blend carries on smoothly.
            m_BlendStart = m_Output;
            m_BlendElapsed = 0.0f;
            m_BlendDuration = m_DefaultBlendTime;
            m_BlendStyle = m_DefaultBlendStyle;
        }
        // Snapped, so the new camera starts at its wanted position instead of easing in from
        // wherever its last update left it. No time is added in this branch, so a blend's first
        // frame still shows the old pose.
        if (best)
            best->UpdateState(aspect, deltaTime, true);
    } else if (best) {
        best->UpdateState(aspect, deltaTime, false);
        if (m_Blending)
            m_BlendElapsed += deltaTime;
    }
    // m_HasOutput stays true here, so a virtual camera that turns up later blends from the pose
    // left on screen.
    if (!best) {
        m_Blending = false; // nothing to show: the camera stays where it is
        return;
    }
    if (m_Blending) {
        // Summed frame times fall a hair short of the duration: that last hair is not a frame.
        const bool done = m_BlendElapsed >= m_BlendDuration - BLEND_END_TOLERANCE;
        // Forcing 1 on the last step lands exactly on the target state; the next update then
        // copies that state directly.
        const float t = done ? 1.0f : Math::Clamp01(m_BlendElapsed / m_BlendDuration);
        const float w = m_BlendStyle == BlendStyle::Linear ? t : Math::SmoothStep01(t);
        m_Output = CameraState::Lerp(m_BlendStart, best->State(), w);
        if (done)
            m_Blending = false;
    } else {
        m_Output = best->State();
    }
    m_HasOutput = true;
    Apply();
}

void CameraBrain::Apply() {
    GetTransform()->SetPositionAndRotation(m_Output.position, m_Output.rotation);
    if (Camera* camera = GetComponent<Camera>())
        camera->SetFieldOfView(m_Output.fieldOfView);
}

} // namespace Engine
