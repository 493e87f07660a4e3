#pragma once
// A point on the stage that non-players walk to. It counts for picks only while it is shown.
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::NonPlayers {

class NonPlayerTargetPointer : public Engine::Behaviour {
    ENGINE_COMPONENT(NonPlayerTargetPointer)
public:
    Engine::Vector3 GetPosition() const;
    // Its object is active with all its parents.
    bool IsActive() const;

protected:
    void Start() override;
};

} // namespace Games::Scenes::MainGame::NonPlayers
