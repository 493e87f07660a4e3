/*
 * Turns a digit into a picture by using it as an index into a list of sprites and handing that
 * entry to an interface image. Awake settles which image that is, so it has to run before
 * SetNumber can draw through a fallback image.
 */
#include "Common/UI/DigitImage.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Common::UI {

ENGINE_REGISTER_COMPONENT(DigitImage) {
    fields.Add("m_Image", &DigitImage::m_Image);
    fields.Add("m_Sprites", &DigitImage::m_Sprites);
}

void DigitImage::Awake() {
    if (!m_Image)
        m_Image = GetComponent<Engine::UI::Image>();
    if (!m_Image)
        Engine::Log::Error("DigitImage on '{}': no image to draw the digit with", GetSceneObject()->Name());
}

void DigitImage::SetNumber(int number) {
    // With 10 sprites, 0 to 9 pass; 10 or -1 is logged and the old picture stays.
    if (number < 0 || number >= static_cast<int>(m_Sprites.size())) {
        Engine::Log::Error("DigitImage on '{}': no sprite for digit {} ({} sprites)",
                           GetSceneObject()->Name(), number, m_Sprites.size());
        return;
    }
    if (Engine::UI::Image* image = m_Image.Get())
        image->SetSprite(m_Sprites[static_cast<size_t>(number)]);
}

} // namespace Common::UI
