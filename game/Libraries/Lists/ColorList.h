#pragma once
// A plain list of colours kept as a tuning asset ("#RRGGBBAA" entries, 8 bits a channel).
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

#include <vector>

namespace Libraries::Lists {

class ColorList : public Engine::Asset {
    ENGINE_ASSET(ColorList)
public:
    int Length() const { return static_cast<int>(m_Colors.size()); }
    // The colour at index; white, with an error line, outside the list.
    Engine::Color operator[](int index) const;

private:
    std::vector<Engine::Color> m_Colors;
};

} // namespace Libraries::Lists
