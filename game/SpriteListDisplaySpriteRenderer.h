#pragma once
// A sprite in the world showing the picture at Index of a sprite list (a digit slot, a mark).
#include "SpriteList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"

#include <memory>

class SpriteListDisplaySpriteRenderer : public Engine::Component {
    ENGINE_COMPONENT(SpriteListDisplaySpriteRenderer)
public:
    int Index() const { return m_index; }
    // Shows the list's picture at index; outside the list, no sprite.
    void SetIndex(int value);

protected:
    void Awake() override;

private:
    int m_index = 0;
    Engine::Ref<Engine::SpriteRenderer> m_spriteRenderer;
    std::shared_ptr<SpriteList> m_spriteList;
};
