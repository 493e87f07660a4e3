#pragma once
// A stable 32-bit hash of a name (FNV-1a), for looking names up without keeping strings around.
#include <cstdint>
#include <string_view>

namespace Engine {

constexpr uint32_t HashName(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace Engine
