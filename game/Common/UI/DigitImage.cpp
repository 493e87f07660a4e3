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
    if (number < 0 || number >= static_cast<int>(m_Sprites.size())) {
        Engine::Log::Error("DigitImage on '{}': no sprite for digit {} ({} sprites)",
                           GetSceneObject()->Name(), number, m_Sprites.size());
        return;
    }
    if (Engine::UI::Image* image = m_Image.Get())
        image->SetSprite(m_Sprites[static_cast<size_t>(number)]);
}

DigitImage* DigitImage::CopyTo(Engine::SceneObject& target) const {
    // The image first, so that the copy finds it even when it wakes at once.
    Engine::UI::Image* image = nullptr;
    if (const Engine::UI::Image* from = m_Image.Get()) {
        image = target.AddComponent<Engine::UI::Image>();
        image->SetColor(from->GetColor());
        image->SetRaycastTarget(from->RaycastTarget());
        image->SetSprite(from->Sprite());
        image->SetType(from->GetType());
        image->SetFillMethod(from->GetFillMethod());
        image->SetFillAmount(from->FillAmount());
    }
    auto* digit = target.AddComponent<DigitImage>();
    digit->m_Sprites = m_Sprites;
    if (image)
        digit->m_Image = image;
    return digit;
}

} // namespace Common::UI
