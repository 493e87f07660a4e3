#pragma once
// Size and value of one block, shared by the basket and the block fields.
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::Objects {

class BlockParam : public Engine::Asset {
    ENGINE_ASSET(BlockParam)
public:
    float Width() const { return m_Width; }
    float Height() const { return m_Height; }
    float Depth() const { return m_Depth; }
    // Price units one block is worth; at least 1 (amounts are divided by it).
    int Price() const { return m_Price; }

private:
    float m_Width = 1.0f;
    float m_Height = 1.0f;
    float m_Depth = 1.0f;
    int m_Price = 1;
};

} // namespace Games::Scenes::MainGame::Objects
