/*
 * Works out where a virtual camera wants to be and where it looks, and keeps the result in m_State
 * for a brain to read. UpdateState settles the position first and then aims from it, so a damped
 * camera still points straight at its target. The state moves only when a brain calls UpdateState,
 * so a camera that no brain is showing keeps its old pose.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/camera/CameraSystem.h"
#include "engine/core/World.h"

#include <cmath>

namespace Engine {

ENGINE_REGISTER_COMPONENT(VirtualCamera) {
    fields.Add("m_Priority", &VirtualCamera::m_Priority);
    fields.Add("m_Follow", &VirtualCamera::m_Follow);
    fields.Add("m_LookAt", &VirtualCamera::m_LookAt);
    fields.Add("m_TargetGroup", &VirtualCamera::m_TargetGroup);
    fields.Add("m_FollowOffset", &VirtualCamera::m_FollowOffset);
    fields.Add("m_FieldOfView", &VirtualCamera::m_FieldOfView);
    fields.Add("m_Damping", &VirtualCamera::m_Damping);
    fields.Add("m_GroupFramingScale", &VirtualCamera::m_GroupFramingScale);
}

void VirtualCamera::OnEnable() {
    m_System = &World::Current().GetSystem<CameraSystem>();
    m_System->AddVirtualCamera(this);
}

void VirtualCamera::OnDisable() {
    if (m_System)
        m_System->RemoveVirtualCamera(this);
}

bool VirtualCamera::IsLive() const {
    return m_System && m_System->IsLive(this);
}

bool VirtualCamera::LookPoint(Vector3& point) const {
    // The group comes before the look-at target when both are set.
    if (TargetGroup* group = m_TargetGroup.Get()) {
        point = group->Center();
        return true;
    }
    if (Transform* t = m_LookAt.Get()) {
        point = t->Position();
        return true;
    }
    return false;
}

Vector3 VirtualCamera::DesiredPosition(float aspect) const {
    if (Transform* follow = m_Follow.Get())
        return follow->Position() + m_FollowOffset;
    TargetGroup* group = m_TargetGroup.Get();
    if (!group)
        return GetTransform()->Position();
    // Back off along the offset until the group's sphere fits the narrower half-angle of the view.
    const float halfVertical = Math::Clamp(m_FieldOfView, 1.0f, 179.0f) * 0.5f * Math::Deg2Rad;
    // The horizontal half-angle follows from the aspect: a 50 degree view at 0.5625 has 25 degrees
    // vertically but about 14.7 horizontally, so a portrait view is limited by its width. The
    // floor of 0.01 keeps the angle, and so the sine below, above zero.
    const float halfHorizontal = std::atan(std::tan(halfVertical) * std::max(aspect, 0.01f));
    const float halfAngle = std::min(halfVertical, halfHorizontal);
    // A sphere touches the edges of a cone at radius / sin(half-angle) from the tip: radius 5
    // scaled by 1.1 at 30 degrees needs 5.5 / 0.5 = 11.
    const float fit = group->BoundingRadius() * m_GroupFramingScale / std::sin(halfAngle);
    const float length = Math::Magnitude(m_FollowOffset);
    const Vector3 direction = length > 0.0f ? m_FollowOffset / length : Vector3(0.0f, 0.0f, -1.0f);
    // The offset's length is the least distance, so a small group does not pull the camera closer
    // than that.
    return group->Center() + direction * std::max(length, fit);
}

void VirtualCamera::UpdateState(float aspect, float deltaTime, bool snap) {
    const Vector3 desired = DesiredPosition(aspect);
    // Otherwise the step covers 1 - exp(-dt / damping) of the gap, which makes the easing
    // independent of frame rate: damping 0.5 closes about 63% in 0.5 s, however many frames that
    // takes.
    if (snap || m_Damping <= 0.0f)
        m_State.position = desired;
    else
        m_State.position = Math::Lerp(m_State.position, desired, 1.0f - std::exp(-deltaTime / m_Damping));
    Vector3 look;
    // A look point on top of the camera gives no direction, so the transform's own rotation is
    // used instead.
    if (LookPoint(look) && Math::SqrMagnitude(look - m_State.position) > 1e-8f)
        m_State.rotation = Math::LookRotation(look - m_State.position);
    else
        m_State.rotation = GetTransform()->Rotation();
    m_State.fieldOfView = m_FieldOfView;
}

} // namespace Engine
