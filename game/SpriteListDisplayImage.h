#pragma once
// An interface image showing the picture at Index of a sprite list (a digit slot, a mark).
#include "SpriteList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

#include <memory>

class SpriteListDisplayImage : public Engine::Component {
    ENGINE_COMPONENT(SpriteListDisplayImage)
public:
    int Index() const { return m_index; }
    // Shows the list's picture at index; outside the list, no sprite.
    void SetIndex(int value);

protected:
    void Awake() override;

private:
    int m_index = 0;
    Engine::Ref<Engine::UI::Image> m_image;
    std::shared_ptr<SpriteList> m_spriteList;
};
