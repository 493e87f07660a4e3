/*
 * Checks that equal seeds give equal sequences and that draws keep to their range, where the
 * integer upper bound is left out and both float bounds are allowed.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace Engine;

TEST(RandomTest, SeededAndInRange) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) {
        int v = Random::Range(3, 7);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 7);
        first.push_back(v);
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Random::Range(3, 7), first[static_cast<size_t>(i)]);
        // Keeps the generator in step with the first loop, which also drew a float after each
        // integer.
        Random::Range(-1.0f, 1.0f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    // All values of a small range show up.
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(Random::Range(0, 4));
    EXPECT_EQ(seen.size(), 4u);
}
