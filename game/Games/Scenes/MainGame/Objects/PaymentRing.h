#pragma once
// A ring on the ground around a payment field that fills with the object's payment progress
// (paid / needed), on its own copy of the gauge material.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::Objects {

class PaymentRing : public Engine::Behaviour {
    ENGINE_COMPONENT(PaymentRing)
public:
    // The fill last written, 0 to 1.
    float Fill() const { return m_Fill; }

protected:
    void LateUpdate() override;

private:
    Engine::Ref<Engine::SpriteRenderer> m_Renderer;
    float m_Fill = -1.0f;
};

} // namespace Games::Scenes::MainGame::Objects
