/*
 * Passes the sprite name at an index from a shared list to a sprite renderer in the world. Awake
 * reports a missing list but carries on, applying the registered index through SetIndex, which
 * later changes also use.
 */
#include "SpriteListDisplaySpriteRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <string>

ENGINE_REGISTER_COMPONENT(SpriteListDisplaySpriteRenderer) {
    fields.Add("m_index", &SpriteListDisplaySpriteRenderer::m_index);
    fields.Add("m_spriteRenderer", &SpriteListDisplaySpriteRenderer::m_spriteRenderer);
    fields.Add("m_spriteList", &SpriteListDisplaySpriteRenderer::m_spriteList);
}

void SpriteListDisplaySpriteRenderer::Awake() {
    if (!m_spriteList)
        Engine::Log::Error(
            "SpriteListDisplaySpriteRenderer on '{}': m_spriteList is not set; it shows no sprite",
            GetSceneObject()->Name());
    if (m_spriteRenderer)
        SetIndex(m_index);
}

void SpriteListDisplaySpriteRenderer::SetIndex(int value) {
    // A missing renderer skips the drawing, and a missing list gives an empty name.
    if (Engine::SpriteRenderer* renderer = m_spriteRenderer.Get())
        renderer->SetSprite(m_spriteList ? m_spriteList->GetSprite(value) : std::string());
    // Kept unclamped, so Index() returns exactly what was last asked for.
    m_index = value;
}
