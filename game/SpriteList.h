#pragma once
// Pictures by index for the slot displays: the digits 0 to 9, a blank at 10, marks. Sprites are
// named; an empty name is no sprite.
#include "engine/scene/TypeRegistry.h"

#include <string>
#include <vector>

class SpriteList : public Engine::Asset {
    ENGINE_ASSET(SpriteList)
public:
    int Length() const { return static_cast<int>(m_Sprites.size()); }
    // The sprite at index, or no sprite (an empty name) outside the list.
    const std::string& GetSprite(int index) const;

private:
    std::vector<std::string> m_Sprites;
};
