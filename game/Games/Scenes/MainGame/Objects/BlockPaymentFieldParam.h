#pragma once
// Timing of a payment field: how often it takes a block and how long the block flies.
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::Objects {

class BlockPaymentFieldParam : public Engine::Asset {
    ENGINE_ASSET(BlockPaymentFieldParam)
public:
    // Seconds between two paid blocks.
    float PaymentInterval() const { return m_PaymentInterval; }
    // Seconds of a block's flight into the object.
    float PaymentDuration() const { return m_PaymentDuration; }

private:
    float m_PaymentInterval = 0.1f;
    float m_PaymentDuration = 0.4f;
};

} // namespace Games::Scenes::MainGame::Objects
