#pragma once
// Timing of a creation field's hand-over to the basket standing on it.
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::Objects {

class BlockCreateFieldParam : public Engine::Asset {
    ENGINE_ASSET(BlockCreateFieldParam)
public:
    // Seconds between two blocks handed to a standing collector.
    float CollectInterval() const { return m_CollectInterval; }

private:
    float m_CollectInterval = 0.1f;
};

} // namespace Games::Scenes::MainGame::Objects
