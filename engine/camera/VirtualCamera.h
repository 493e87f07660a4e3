#pragma once
// A camera pose that a brain may show: the highest-priority virtual camera that is enabled on an
// active object wins (ties go to the one enabled last). With no targets it holds its own
// transform's pose. With a follow target it sits at target + offset (world axes); with a look-at
// target it turns to it. A target group is looked at (its centre) and, without a follow target,
// followed: the camera backs off from its centre along the offset until the whole group fits the
// view. Damping smooths the position over time; the aim is never damped.
#include "engine/camera/CameraState.h"
#include "engine/camera/TargetGroup.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine {

class CameraSystem;

class VirtualCamera : public Component {
    ENGINE_COMPONENT(VirtualCamera)
public:
    int Priority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }
    Transform* Follow() const { return m_Follow.Get(); }
    void SetFollow(Transform* target) { m_Follow.Reset(target); }
    Transform* LookAt() const { return m_LookAt.Get(); }
    void SetLookAt(Transform* target) { m_LookAt.Reset(target); }
    TargetGroup* Group() const { return m_TargetGroup.Get(); }
    void SetTargetGroup(TargetGroup* group) { m_TargetGroup.Reset(group); }
    Vector3 FollowOffset() const { return m_FollowOffset; }
    void SetFollowOffset(const Vector3& offset) { m_FollowOffset = offset; }
    float FieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
    // Time constant, in seconds, of the position easing towards where it should be; 0 is rigid.
    float Damping() const { return m_Damping; }
    void SetDamping(float seconds) { m_Damping = seconds; }
    // Extra room around a framed group, as a multiple of its radius.
    float GroupFramingScale() const { return m_GroupFramingScale; }
    void SetGroupFramingScale(float scale) { m_GroupFramingScale = scale; }

    // A brain shows it now: alone, or as the camera a blend is heading to.
    bool IsLive() const;
    // The pose from its last update.
    const CameraState& State() const { return m_State; }
    // Moves the pose on by deltaTime for a view of this aspect; snap skips the damping.
    void UpdateState(float aspect, float deltaTime, bool snap);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraSystem;
    Vector3 DesiredPosition(float aspect) const;
    bool LookPoint(Vector3& point) const;

    int m_Priority = 10;
    Ref<Transform> m_Follow;
    Ref<Transform> m_LookAt;
    Ref<TargetGroup> m_TargetGroup;
    Vector3 m_FollowOffset{0.0f, 8.0f, -10.0f};
    float m_FieldOfView = 50.0f;
    float m_Damping = 0.0f;
    float m_GroupFramingScale = 1.1f;

    CameraSystem* m_System = nullptr;
    CameraState m_State;
};

} // namespace Engine
