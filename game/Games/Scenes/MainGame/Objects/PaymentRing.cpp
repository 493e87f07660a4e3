/*
 * Copies the owner's payment progress into the ring's material, looking the owner up on each
 * LateUpdate and waiting while it has no record yet.
 */
#include "Games/Scenes/MainGame/Objects/PaymentRing.h"

#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "engine/render/Material.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(PaymentRing) {
    fields.Add("m_Renderer", &PaymentRing::m_Renderer);
}

void PaymentRing::LateUpdate() {
    Engine::SpriteRenderer* renderer = m_Renderer.Get();
    const StageObject* owner = GetComponentInParent<StageObject>();
    const ObjectData* data = owner ? owner->ObjectData() : nullptr;
    if (!renderer || !data)
        return;
    const float fill = data->CreateProgress();
    // m_Fill starts at -1, outside the range of progress, so even a first progress of 0 is
    // written.
    if (fill == m_Fill)
        return;
    m_Fill = fill;
    if (Engine::Material* material = renderer->GetMaterial())
        material->SetFloat(Engine::SpriteRenderer::FILL_AMOUNT, fill);
}

} // namespace Games::Scenes::MainGame::Objects
