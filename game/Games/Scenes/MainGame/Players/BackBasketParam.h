#pragma once
// How much the back basket holds and how long a block takes to fly into it.
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::Players {

class BackBasketParam : public Engine::Asset {
    ENGINE_ASSET(BackBasketParam)
public:
    // Capacity in price units; the debug options change it at run time.
    int MaxBlockNum() const { return m_MaxBlockNum; }
    void SetMaxBlockNum(int maxBlockNum) { m_MaxBlockNum = maxBlockNum; }
    float BlockCollectDuration() const { return m_BlockCollectDuration; }

private:
    int m_MaxBlockNum = 10;
    float m_BlockCollectDuration = 0.3f;
};

} // namespace Games::Scenes::MainGame::Players
