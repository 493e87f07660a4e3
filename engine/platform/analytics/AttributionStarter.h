#pragma once
// The attribution service's own start-up component: starts the client at its first frame. Its
// scene object is kept alive by whoever owns the start-up.
#include "engine/core/Behaviour.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine {

class AttributionStarter : public Behaviour {
    ENGINE_COMPONENT(AttributionStarter)
protected:
    void Start() override;
};

} // namespace Engine
