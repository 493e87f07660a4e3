/*
 * Registers the image's sprite, type and fill settings by name, after the fields of Graphic.
 */
#include "engine/ui/Image.h"

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(Image) {
    fields.Base<Graphic>();
    fields.Add("m_Sprite", &Image::m_Sprite);
    fields.Add("m_Type", &Image::m_Type);
    fields.Add("m_FillMethod", &Image::m_FillMethod);
    fields.Add("m_FillAmount", &Image::m_FillAmount);
}

} // namespace Engine::UI
