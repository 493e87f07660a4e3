#pragma once
// Spins its object about an axis of its own, at a steady rate in scaled time. Scene decoration.
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Libraries::Transforms {

class Rotator : public Engine::Behaviour {
    ENGINE_COMPONENT(Rotator)
public:
    Engine::Vector3 Axis() const { return m_Axis; }
    float Angle() const { return m_Angle; }

protected:
    void Update() override;

private:
    Engine::Vector3 m_Axis{0.0f, 1.0f, 0.0f}; // in the object's own space
    float m_Angle = 0.0f;                     // degrees per second
};

} // namespace Libraries::Transforms
