#pragma once
// Comparing floats within a tolerance.
#include <cmath>

class FloatExtensions {
public:
    // |a - b| <= threshold.
    static bool SafeEquals(float a, float b, float threshold) { return std::fabs(a - b) <= threshold; }
};
