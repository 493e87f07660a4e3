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
    if (number < 0 || number >= static_cast<int>(m_Sprites.size())) {
        Engine::Log::Error("DigitSpriteRenderer on '{}': no sprite for digit {} ({} sprites)",
                           GetSceneObject()->Name(), number, m_Sprites.size());
        return;
    }
    if (Engine::SpriteRenderer* renderer = m_SpriteRenderer.Get())
        renderer->SetSprite(m_Sprites[static_cast<size_t>(number)]);
}

DigitSpriteRenderer* DigitSpriteRenderer::CopyTo(Engine::SceneObject& target) const {
    // The renderer first, so that the copy finds it even when it wakes at once.
    Engine::SpriteRenderer* renderer = nullptr;
    if (const Engine::SpriteRenderer* from = m_SpriteRenderer.Get()) {
        renderer = target.AddComponent<Engine::SpriteRenderer>();
        renderer->SetSharedMaterial(from->SharedMaterial());
        renderer->SetSprite(from->Sprite());
        renderer->SetColor(from->GetColor());
        renderer->SetSize(from->Size());
        // The fill method and billboarding have no setters; they are written as the loader does.
        Engine::LoadContext ctx("copy of digit '" + GetSceneObject()->Name() + "'");
        const Engine::Json fields = {{"m_FillMethod", static_cast<int>(from->GetFillMethod())},
                                     {"m_Billboard", from->Billboard()}};
        Engine::TypeRegistry::ReadComponentFields(*renderer, fields, ctx);
    }
    auto* digit = target.AddComponent<DigitSpriteRenderer>();
    digit->m_Sprites = m_Sprites;
    if (renderer)
        digit->m_SpriteRenderer = renderer;
    return digit;
}

} // namespace Common::UI
