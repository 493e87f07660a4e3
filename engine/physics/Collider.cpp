/*
 * Joins an enabled collider to the current world's physics system and reports its changes there.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace Engine {

void Collider::RegisterFields(FieldList<Collider>& fields) {
    fields.Add("m_IsTrigger", &Collider::m_IsTrigger);
}

void Collider::OnEnable() {
    World::Current().GetSystem<PhysicsSystem>().AddCollider(*this);
}

void Collider::MarkChanged() {
    // The flag keeps a collider on the list once, however often it changes between steps.
    if (m_System && !m_SyncQueued)
        m_System->QueueSync(*this);
}

void Collider::OnDisable() {
    if (m_System)
        m_System->RemoveCollider(*this);
}

} // namespace Engine
