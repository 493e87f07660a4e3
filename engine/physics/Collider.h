#pragma once
// Base of the colliders: a shape in its object's frame that takes part in physics while the
// component is enabled on an active object. On an object with a Rigidbody it is that body's shape;
// without one it is a static body that follows its transform. A trigger collides with nothing and
// reports OnTriggerEnter/OnTriggerExit to the behaviours of both objects.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component, private TransformListener {
public:
    bool IsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool isTrigger) {
        m_IsTrigger = isTrigger;
        MarkChanged();
    }
    // The rigidbody this collider is the shape of; null for a static collider.
    Rigidbody* AttachedRigidbody() const { return m_AttachedRigidbody; }
    // The backend body while the collider takes part; empty otherwise.
    BodyHandle Body() const { return m_Body; }

    static void RegisterFields(FieldList<Collider>& fields);
    // Fields written by a loader reach the body at the next physics step.
    void OnValidate() override { MarkChanged(); }

protected:
    // The box in the object's frame, before the transform's scale.
    virtual void GetBox(Vector3& center, Vector3& size) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    // The body is brought up to date at the next physics step; a still collider costs nothing.
    void MarkChanged();

    bool m_IsTrigger = false;

private:
    friend class PhysicsSystem;
    friend class Rigidbody;

    void TransformChanged() override { MarkChanged(); }

    PhysicsSystem* m_System = nullptr;
    uint64_t m_Order = 0;      // when it joined the system: changes are pushed in this order
    bool m_SyncQueued = false; // on the system's list of changed colliders
    BodyHandle m_Body;
    Rigidbody* m_AttachedRigidbody = nullptr;
    // What the body was last given, to push only changes.
    unsigned m_SyncedVersion = 0;
    Vector3 m_SyncedCenter{0.0f};
    Vector3 m_SyncedSize{0.0f};
    int m_SyncedLayer = 0;
    bool m_SyncedTrigger = false;
};

} // namespace Engine
