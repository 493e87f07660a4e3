/*
 * Ties a scene object to a body in a PhysicsWorld by pushing stored settings to it and forwarding
 * motion calls. m_Body decides the path: while it is set, velocity and pose are read from the
 * physics world; without it, velocities come from saved values and poses from the transform. The
 * setters for settings store their field first and then call Push, so a value set while there is
 * no body stays in the field for a later Push.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Rigidbody) {
    fields.Add("m_Mass", &Rigidbody::m_Mass);
    fields.Add("m_Drag", &Rigidbody::m_Drag);
    fields.Add("m_AngularDrag", &Rigidbody::m_AngularDrag);
    fields.Add("m_UseGravity", &Rigidbody::m_UseGravity);
    fields.Add("m_IsKinematic", &Rigidbody::m_IsKinematic);
    fields.Add("m_FreezeRotationX", &Rigidbody::m_FreezeRotationX);
    fields.Add("m_FreezeRotationY", &Rigidbody::m_FreezeRotationY);
    fields.Add("m_FreezeRotationZ", &Rigidbody::m_FreezeRotationZ);
}

void Rigidbody::OnEnable() {
    World::Current().GetSystem<PhysicsSystem>().AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
    if (m_System)
        m_System->RemoveRigidbody(*this);
}

// Sends every setting, not only the changed one, so any setter can share it. Without a system or a
// body it returns early, before the mass check, so no warning appears then.
void Rigidbody::Push() {
    if (!m_System || !m_Body)
        return;
    PhysicsWorld& w = m_System->Backend();
    // The flag stays set once raised: setting mass 0, then 5, then -1 warns only for the 0.
    if (m_Mass <= 0 && !m_WarnedMass) {
        Log::Warning("Rigidbody on '{}': mass {} must be above 0; using a tiny mass",
                     GetSceneObject()->Name(), m_Mass);
        m_WarnedMass = true;
    }
    w.SetType(m_Body, m_IsKinematic ? BodyType::Kinematic : BodyType::Dynamic);
    w.SetMass(m_Body, m_Mass);
    w.SetDrag(m_Body, m_Drag);
    w.SetAngularDrag(m_Body, m_AngularDrag);
    w.SetUseGravity(m_Body, m_UseGravity);
    w.SetFreezeRotation(m_Body, m_FreezeRotationX, m_FreezeRotationY, m_FreezeRotationZ);
}

Vector3 Rigidbody::Velocity() const {
    return m_Body ? m_System->Backend().Velocity(m_Body) : m_SavedVelocity;
}

// Without a body the velocity is saved, unless the component is kinematic, in which case the call
// changes nothing.
void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (m_Body)
        m_System->Backend().SetVelocity(m_Body, velocity);
    else if (!m_IsKinematic)
        m_SavedVelocity = velocity;
}

Vector3 Rigidbody::AngularVelocity() const {
    return m_Body ? m_System->Backend().AngularVelocity(m_Body) : m_SavedAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond) {
    if (m_Body)
        m_System->Backend().SetAngularVelocity(m_Body, radiansPerSecond);
    else if (!m_IsKinematic)
        m_SavedAngularVelocity = radiansPerSecond;
}

// Unlike a velocity, a force given without a body is dropped, not saved.
void Rigidbody::AddForce(const Vector3& force) {
    if (m_Body)
        m_System->Backend().AddForce(m_Body, force);
}

// With a body the turn waits for the start of the next step, so the transform is left alone here
// and m_WriteBack is raised instead.
void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!m_Body) {
        GetTransform()->SetRotation(rotation);
        return;
    }
    m_System->Backend().MoveRotation(m_Body, rotation);
    m_WriteBack = true;
}

Vector3 Rigidbody::Position() const {
    return m_Body ? m_System->Backend().Position(m_Body) : GetTransform()->Position();
}

Quaternion Rigidbody::Rotation() const {
    return m_Body ? m_System->Backend().Rotation(m_Body) : GetTransform()->Rotation();
}

void Rigidbody::SetPosition(const Vector3& position) {
    Transform* t = GetTransform();
    t->SetPosition(position);
    if (!m_Body)
        return;
    // The rotation comes from the body, not the transform, so moving leaves the simulated rotation
    // as it is. The version is read after the transform write so that it includes this change.
    PhysicsWorld& w = m_System->Backend();
    w.SetPose(m_Body, position, w.Rotation(m_Body));
    (m_Collider ? m_Collider->m_SyncedVersion : m_SyncedVersion) = t->Version();
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    Transform* t = GetTransform();
    t->SetRotation(rotation);
    if (!m_Body)
        return;
    PhysicsWorld& w = m_System->Backend();
    w.SetPose(m_Body, w.Position(m_Body), rotation);
    (m_Collider ? m_Collider->m_SyncedVersion : m_SyncedVersion) = t->Version();
}

void Rigidbody::SetMass(float mass) {
    m_Mass = mass;
    Push();
}

void Rigidbody::SetDrag(float drag) {
    m_Drag = drag;
    Push();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    m_AngularDrag = angularDrag;
    Push();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    m_UseGravity = useGravity;
    Push();
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    m_IsKinematic = isKinematic;
    Push();
}

void Rigidbody::SetFreezeRotation(bool x, bool y, bool z) {
    m_FreezeRotationX = x;
    m_FreezeRotationY = y;
    m_FreezeRotationZ = z;
    Push();
}

} // namespace Engine
