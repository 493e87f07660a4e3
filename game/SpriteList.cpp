/*
 * Registers the list's field and looks sprite names up with a bounds check.
 */
#include "SpriteList.h"

ENGINE_REGISTER_ASSET(SpriteList) {
    fields.Add("m_Sprites", &SpriteList::m_Sprites);
}

const std::string& SpriteList::GetSprite(int index) const {
    // Static because a reference to it leaves the function.
    static const std::string none;
    if (index < 0 || index >= Length())
        return none;
    return m_Sprites[static_cast<size_t>(index)];
}
