#pragma once
// Puts its object under the physics simulation: dynamic (moved by gravity, forces and contacts,
// writing its pose to the transform after each step) or kinematic (moved by its transform, pushing
// what it touches). Its shape is the first enabled collider on the same object.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine {

class Collider;
class PhysicsSystem;

class Rigidbody : public Component {
    ENGINE_COMPONENT(Rigidbody)
public:
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& radiansPerSecond);
    // Continuous force: adds force / mass * fixedDelta to the velocity in the coming step.
    void AddForce(const Vector3& force);
    // The body turns to this rotation at the start of the coming step.
    void MoveRotation(const Quaternion& rotation);
    // The body's placement, which the transform follows after each step.
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Teleports the body and its transform.
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);

    float Mass() const { return m_Mass; }
    void SetMass(float mass);
    float Drag() const { return m_Drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float angularDrag);
    bool UseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool isKinematic);
    bool FreezeRotationX() const { return m_FreezeRotationX; }
    bool FreezeRotationY() const { return m_FreezeRotationY; }
    bool FreezeRotationZ() const { return m_FreezeRotationZ; }
    void SetFreezeRotation(bool x, bool y, bool z);

    // The backend body while the rigidbody takes part; empty otherwise.
    BodyHandle Body() const { return m_Body; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    void Push();

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    bool m_FreezeRotationX = false;
    bool m_FreezeRotationY = false;
    bool m_FreezeRotationZ = false;

    PhysicsSystem* m_System = nullptr;
    BodyHandle m_Body;              // the attached collider's body, or its own shapeless one
    bool m_OwnBody = false;         // m_Body is the shapeless body
    Collider* m_Collider = nullptr; // the attached collider
    Vector3 m_SavedVelocity{0.0f};  // carried over while the body is rebuilt or away
    Vector3 m_SavedAngularVelocity{0.0f};
    bool m_WriteBack = false; // kinematic: the body turned itself and the transform follows
    unsigned m_SyncedVersion = 0;
    bool m_WarnedMass = false;
};

} // namespace Engine
