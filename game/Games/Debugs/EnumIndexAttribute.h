#pragma once
// Marks an array indexed by an enumeration, for the editor's inspector to label each element with
// the value's name. Nothing reads it at run time.
#include <string>
#include <vector>

namespace Games::Debugs {

class EnumIndexAttribute {
public:
    // The names of the enumeration's values 0 to count - 1, in order, from its name function.
    template <typename E> EnumIndexAttribute(std::string (*nameOf)(E), int count) {
        for (int i = 0; i < count; ++i)
            m_names.push_back(nameOf(static_cast<E>(i)));
    }

    const std::vector<std::string>& Names() const { return m_names; }

private:
    std::vector<std::string> m_names;
};

} // namespace Games::Debugs
