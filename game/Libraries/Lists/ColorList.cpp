/*
 * Registers the colour list as an asset with its one stored field, and checks the index on each
 * read so that a wrong one yields white.
 */
#include "Libraries/Lists/ColorList.h"

#include "engine/core/Log.h"

namespace Libraries::Lists {

ENGINE_REGISTER_ASSET(ColorList) {
    fields.Add("m_Colors", &ColorList::m_Colors);
}

Engine::Color ColorList::operator[](int index) const {
    if (index < 0 || index >= Length()) {
        Engine::Log::Error("ColorList '{}': no colour at index {} (length {})", Name(), index, Length());
        return Engine::Color::White();
    }
    return m_Colors[static_cast<size_t>(index)];
}

} // namespace Libraries::Lists
