/*
 * Steps one shared 64-bit state per draw, so the same seed and the same order of calls repeat the
 * same numbers.
 */
#include "engine/core/Random.h"

namespace Engine {

void Random::InitState(std::uint64_t seed) {
    s_State = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
}

// splitmix64: small, fast and the same on every platform.
std::uint64_t Random::Next() {
    std::uint64_t z = (s_State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range draws nothing, so the sequence does not advance.
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened to 64 bits first: -2000000000 to 2000000000 spans 4000000000, more than an int
    // holds.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Next() % span));
}

float Random::Value() {
    // The top 24 bits divided by 16777215, so both 0 and 1 can come up.
    return static_cast<float>(Next() >> 40) / static_cast<float>((1ull << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

} // namespace Engine
