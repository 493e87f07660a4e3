/*
 * Keeps one process-wide table of 32 layer names; numbers outside 0 to 31 read as an empty name
 * and are ignored on writing.
 */
#include "engine/core/Layers.h"

#include <array>

namespace Engine {
namespace {
std::array<std::string, Layers::COUNT>& Names() {
    static std::array<std::string, Layers::COUNT> names = [] {
        std::array<std::string, Layers::COUNT> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
} // namespace

int Layers::NameToLayer(const std::string& name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty())
        return -1;
    // When two layers share a name, the lower number wins.
    for (int i = 0; i < COUNT; ++i)
        if (Names()[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < COUNT ? Names()[static_cast<size_t>(layer)] : none;
}

void Layers::SetName(int layer, const std::string& name) {
    if (layer >= 0 && layer < COUNT)
        Names()[static_cast<size_t>(layer)] = name;
}

void Layers::Reset() {
    Names() = {};
    Names()[0] = "Default";
}

} // namespace Engine
