#pragma once
// Movement tuning of the player character.
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::Players {

class PlayerParam : public Engine::Asset {
    ENGINE_ASSET(PlayerParam)
public:
    float InputRangeMax() const { return m_InputRangeMax; }
    float MoveSpeed() const { return m_MoveSpeed; }
    float MaxSpeed() const { return m_MaxSpeed; }
    float MoveForceMultiplier() const { return m_MoveForceMultiplier; }

private:
    float m_InputRangeMax = 100.0f;      // drag length in pixels that gives full speed
    float m_MoveSpeed = 5.0f;            // target speed at full input, units per second
    float m_MaxSpeed = 8.0f;             // hard cap, units per second
    float m_MoveForceMultiplier = 10.0f; // gain pulling the velocity towards the target
};

} // namespace Games::Scenes::MainGame::Players
