#pragma once
// A digit drawn by a sprite in the world: m_Sprites[n] is the picture of digit n.
#include "Common/UI/IDigitImage.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"

#include <string>
#include <vector>

namespace Common::UI {

class DigitSpriteRenderer : public Engine::Component, public IDigitImage {
    ENGINE_COMPONENT(DigitSpriteRenderer)
public:
    void SetNumber(int number) override;

protected:
    // Without an authored renderer, the sprite renderer on the digit's own object draws it.
    void Awake() override;

private:
    Engine::Ref<Engine::SpriteRenderer> m_SpriteRenderer;
    std::vector<std::string> m_Sprites;
};

} // namespace Common::UI
