/*
 * Registers the string list as an asset and gives bounds-checked access to its entries.
 */
#include "Libraries/Lists/TextList.h"

#include "engine/core/Log.h"

namespace Libraries::Lists {

ENGINE_REGISTER_ASSET(TextList) {
    fields.Add("m_Texts", &TextList::m_Texts);
}

const std::string& TextList::operator[](int index) const {
    // Must outlive the call, since the caller receives a reference to it.
    static const std::string none;
    if (index < 0 || index >= Length()) {
        Engine::Log::Error("TextList '{}': no text at index {} (length {})", AssetPath(), index, Length());
        return none;
    }
    return m_Texts[static_cast<size_t>(index)];
}

} // namespace Libraries::Lists
