/*
 * Each update multiplies the local rotation by a turn of angle times frame time, so small turns
 * add up to a speed independent of the frame rate.
 */
#include "Libraries/Transforms/Rotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Libraries::Transforms {

ENGINE_REGISTER_COMPONENT(Rotator) {
    fields.Add("m_Axis", &Rotator::m_Axis);
    fields.Add("m_Angle", &Rotator::m_Angle);
}

void Rotator::Update() {
    // An axis of almost no length gives no direction to turn about.
    if (Engine::Math::SqrMagnitude(m_Axis) < 1e-10f)
        return;
    Engine::Transform* t = GetTransform();
    t->SetLocalRotation(t->LocalRotation() *
                        Engine::Math::AngleAxis(m_Angle * Engine::Time::DeltaTime(), m_Axis));
}

} // namespace Libraries::Transforms
