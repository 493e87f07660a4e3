/*
 * Shows a digit in the world by picking the sprite at that index and giving it to a sprite
 * renderer. The renderer is authored or found in Awake, and SetNumber draws through whichever was
 * settled there.
 */
#include "Common/UI/DigitSpriteRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Common::UI {

ENGINE_REGISTER_COMPONENT(DigitSpriteRenderer) {
    fields.Add("m_SpriteRenderer", &DigitSpriteRenderer::m_SpriteRenderer);
    fields.Add("m_Sprites", &DigitSpriteRenderer::m_Sprites);
}

void DigitSpriteRenderer::Awake() {
    if (!m_SpriteRenderer)
        m_SpriteRenderer = GetComponent<Engine::SpriteRenderer>();
    if (!m_SpriteRenderer)
        Engine::Log::Error("DigitSpriteRenderer on '{}': no sprite renderer to draw the digit with",
                           GetSceneObject()->Name());
}

void DigitSpriteRenderer::SetNumber(int number) {
    // The size is cast to int so that a negative number is compared as signed.
    if (number < 0 || number >= static_cast<int>(m_Sprites.size())) {
        Engine::Log::Error("DigitSpriteRenderer on '{}': no sprite for digit {} ({} sprites)",
                           GetSceneObject()->Name(), number, m_Sprites.size());
        return;
    }
    // Without a renderer nothing is drawn or logged here, since Awake has already reported it.
    if (Engine::SpriteRenderer* renderer = m_SpriteRenderer.Get())
        renderer->SetSprite(m_Sprites[static_cast<size_t>(number)]);
}

} // namespace Common::UI
