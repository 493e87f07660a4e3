#pragma once
// A stable 32-bit hash of a name (FNV-1a), for looking names up without keeping strings around.
#include <cstddef>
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

// A running 64-bit hash of raw bytes (FNV-1a), started from HASH_BYTES_SEED.
constexpr uint64_t HASH_BYTES_SEED = 1469598103934665603ull;
inline uint64_t HashBytes(uint64_t hash, const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i)
        hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

} // namespace Engine
