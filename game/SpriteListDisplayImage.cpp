/*
 * Passes the sprite name at an index from a shared list to an interface image. Awake reports a
 * missing list, then applies the registered index through SetIndex, the same path later changes
 * take.
 */
#include "SpriteListDisplayImage.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <string>

ENGINE_REGISTER_COMPONENT(SpriteListDisplayImage) {
    fields.Add("m_index", &SpriteListDisplayImage::m_index);
    fields.Add("m_image", &SpriteListDisplayImage::m_image);
    fields.Add("m_spriteList", &SpriteListDisplayImage::m_spriteList);
}

void SpriteListDisplayImage::Awake() {
    if (!m_spriteList)
        Engine::Log::Error("SpriteListDisplayImage on '{}': m_spriteList is not set; it shows no sprite",
                           GetSceneObject()->Name());
    if (m_image)
        SetIndex(m_index);
}

void SpriteListDisplayImage::SetIndex(int value) {
    // Without a list the empty name clears the picture.
    if (Engine::UI::Image* image = m_image.Get())
        image->SetSprite(m_spriteList ? m_spriteList->GetSprite(value) : std::string());
    // Stored as given, even outside the list or without an image.
    m_index = value;
}
