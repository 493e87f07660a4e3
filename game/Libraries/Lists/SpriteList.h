#pragma once
// A plain list of sprite names kept as a tuning asset. Registered as "Libraries.Lists.SpriteList":
// the plain name belongs to the global SpriteList of the slot displays.
#include "engine/scene/TypeRegistry.h"

#include <string>
#include <vector>

namespace Libraries::Lists {

class SpriteList : public Engine::Asset {
public:
    static constexpr const char* TYPE_NAME = "Libraries.Lists.SpriteList";
    const char* TypeName() const override { return TYPE_NAME; }
    static void RegisterFields(Engine::FieldList<SpriteList>& fields);

    int Length() const { return static_cast<int>(m_Sprites.size()); }
    // The sprite name at index; an empty name, with an error line, outside the list.
    const std::string& operator[](int index) const;

private:
    std::vector<std::string> m_Sprites;
};

} // namespace Libraries::Lists
