#pragma once
// Layer names by number (0..31). The project names its layers in its settings.
#include <string>

namespace Engine {

class Layers {
public:
    static constexpr int COUNT = 32;
    // -1 when no layer has this name.
    static int NameToLayer(const std::string& name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, const std::string& name);
    static void Reset();
};

} // namespace Engine
