#pragma once
// A plain list of strings kept as a tuning asset.
#include "engine/scene/TypeRegistry.h"

#include <string>
#include <vector>

namespace Libraries::Lists {

class TextList : public Engine::Asset {
    ENGINE_ASSET(TextList)
public:
    int Length() const { return static_cast<int>(m_Texts.size()); }
    // The string at index; an empty string, with an error line, outside the list.
    const std::string& operator[](int index) const;

private:
    std::vector<std::string> m_Texts;
};

} // namespace Libraries::Lists
