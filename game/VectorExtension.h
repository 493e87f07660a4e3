/*
 * The sum of squares is rounded to float before the root is taken in double, so the root adds
 * almost no error, but the float sum still limits precision and range.
 */
#pragma once
// Vector lengths computed with the standard library's double-precision square root.
#include "engine/math/Math.h"

#include <cmath>

class VectorExtension {
public:
    static float SystemSqrMagnitude(const Engine::Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
    static float SystemSqrMagnitude(const Engine::Vector2& v) { return v.x * v.x + v.y * v.y; }
    static float SystemMagnitude(const Engine::Vector3& v) {
        return static_cast<float>(std::sqrt(static_cast<double>(SystemSqrMagnitude(v))));
    }
    static float SystemMagnitude(const Engine::Vector2& v) {
        return static_cast<float>(std::sqrt(static_cast<double>(SystemSqrMagnitude(v))));
    }
};
