/*
 * Lists enabled sprite renderers in the current world's RenderRegistry and reads how far a sprite
 * is filled from its material.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace Engine {

void SpriteRenderer::OnEnable() {
    RenderRegistry::Add(World::Current().GetSystem<RenderRegistry>().spriteRenderers, this);
}
void SpriteRenderer::OnDisable() {
    RenderRegistry::Remove(World::Current().GetSystem<RenderRegistry>().spriteRenderers, this);
}

ENGINE_REGISTER_COMPONENT(SpriteRenderer) {
    fields.Base<DrawnComponent>();
    fields.Add("m_Sprite", &SpriteRenderer::m_Sprite);
    fields.Add("m_Color", &SpriteRenderer::m_Color);
    fields.Add("m_Size", &SpriteRenderer::m_Size);
    fields.Add("m_FillMethod", &SpriteRenderer::m_FillMethod);
    fields.Add("m_Billboard", &SpriteRenderer::m_Billboard);
}

// Reads m_Material directly, since GetMaterial would give this component its own copy. Values are
// clamped: 1.5 counts as 1 and -0.2 as 0.
float SpriteRenderer::FillAmount() const {
    if (m_Material && m_Material->HasFloat(FILL_AMOUNT))
        return Math::Clamp01(m_Material->GetFloat(FILL_AMOUNT));
    return 1.0f;
}

} // namespace Engine
