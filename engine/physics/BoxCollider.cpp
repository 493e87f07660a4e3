/*
 * Registers the box's centre and size by name, on top of Collider's fields.
 */
#include "engine/physics/BoxCollider.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(BoxCollider) {
    fields.Base<Collider>();
    fields.Add("m_Center", &BoxCollider::m_Center);
    fields.Add("m_Size", &BoxCollider::m_Size);
}

} // namespace Engine
