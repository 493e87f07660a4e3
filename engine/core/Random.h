#pragma once
// Seedable random numbers shared by the whole run (--seed).
#include <cstdint>

namespace Engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // Integer in [minInclusive, maxExclusive); min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float Value();

private:
    static std::uint64_t Next();
    static inline std::uint64_t s_State = 0x9E3779B97F4A7C15ull;
};

} // namespace Engine
