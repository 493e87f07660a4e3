#pragma once
// A walker on the nav mesh. While enabled it is one of the navigation system's crowd: it plans a
// path to its destination, steers around the others, and (unless told not to) moves and turns its
// transform. Moving the transform from outside puts the agent there.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine {

class NavigationSystem;
struct NavAgentParams;

class NavMeshAgent : public Component {
    ENGINE_COMPONENT(NavMeshAgent)
public:
    // Asks for a path to target, planned during a later frame; false when it cannot be walked to.
    bool SetDestination(const Vector3& target);
    Vector3 Destination() const;
    void ResetPath();

    // A stopped agent keeps its path but brakes to a halt.
    bool IsStopped() const { return m_IsStopped; }
    void SetIsStopped(bool stopped);

    Vector3 Velocity() const;
    Vector3 DesiredVelocity() const;
    // Along the path to its end; infinity while the path is still being planned.
    float RemainingDistance() const;
    bool HasPath() const;
    bool PathPending() const;
    NavMeshPathStatus PathStatus() const;
    bool IsOnNavMesh() const;
    // Where the crowd has the agent, whether or not the transform follows.
    Vector3 NextPosition() const;

    float Speed() const { return m_Speed; }
    void SetSpeed(float speed);
    float Acceleration() const { return m_Acceleration; }
    void SetAcceleration(float acceleration);
    float AngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { m_AngularSpeed = degreesPerSecond; }
    float StoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float distance);
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);
    float Height() const { return m_Height; }
    void SetHeight(float height);

    // Whether the agent moves its transform's position / turns it to face where it walks.
    bool UpdatePosition() const { return m_UpdatePosition; }
    void SetUpdatePosition(bool update);
    // An obstacle to the crowd: the agent stands wherever its transform is (moved by something
    // else, such as a physics body) and never moves or turns it; the others steer around it.
    bool IsObstacle() const { return m_IsObstacle; }
    void SetIsObstacle(bool obstacle) { m_IsObstacle = obstacle; }
    bool UpdateRotation() const { return m_UpdateRotation; }
    void SetUpdateRotation(bool update) { m_UpdateRotation = update; }

    // Puts the agent (and its transform) at position, snapped onto the mesh; false when off it.
    bool Warp(const Vector3& position);

    void OnValidate() override { ApplyParams(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavigationSystem;
    NavAgentParams Params() const;
    void ApplyParams();
    void Leave();
    // Called by the system around each crowd step.
    void BeforeCrowdStep();
    void AfterCrowdStep(float deltaTime);
    void WriteTransform();

    float m_Speed = 3.5f;
    float m_Acceleration = 8.0f;
    float m_AngularSpeed = 120.0f;
    float m_StoppingDistance = 0.0f;
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    bool m_UpdatePosition = true;
    bool m_UpdateRotation = true;
    bool m_IsStopped = false;
    bool m_IsObstacle = false;

    NavigationSystem* m_System = nullptr; // set while in the crowd
    int m_Id = -1;
    Vector3 m_Written{0.0f}; // the position last given to the transform
};

} // namespace Engine
