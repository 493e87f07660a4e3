/*
 * Registers the sprite-name list under its qualified type name and gives bounds-checked access to
 * its entries.
 */
#include "Libraries/Lists/SpriteList.h"

#include "engine/core/Log.h"

namespace Libraries::Lists {

// The flag exists so that its initialiser registers the type at start-up.
[[maybe_unused]] static const bool s_Registered_SpriteList =
    Engine::TypeRegistry::RegisterAsset<SpriteList>(SpriteList::TYPE_NAME);

void SpriteList::RegisterFields(Engine::FieldList<SpriteList>& fields) {
    fields.Add("m_Sprites", &SpriteList::m_Sprites);
}

const std::string& SpriteList::operator[](int index) const {
    // Static because a reference to it is returned.
    static const std::string none;
    if (index < 0 || index >= Length()) {
        Engine::Log::Error("SpriteList '{}': no sprite at index {} (length {})", AssetPath(), index,
                           Length());
        return none;
    }
    return m_Sprites[static_cast<size_t>(index)];
}

} // namespace Libraries::Lists
