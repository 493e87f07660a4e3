/*
 * Pins down the conventions that the rest of the engine can rely on: which way positive angles
 * turn, in what range Euler angles come back, what a zero direction gives, and which colour
 * strings are accepted. Rotations are checked mostly by the vector they produce.
 */
#include "engine/math/Math.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Math, EulerFollowsTheEngineAxes) {
    // +90 about Y turns forward to the right; +90 about X turns forward down.
    ExpectNear(Math::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
    ExpectNear(Math::Euler(90, 0, 0) * Vector3(0, 0, 1), {0, -1, 0});
    ExpectNear(Math::Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});
}

TEST(Math, EulerRoundTrip) {
    // Each angle lies in 0 to below 360, and x stays under 90, so the same numbers can be expected
    // back: 270 must not return as -90.
    const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 315}, {80, 120, 5}, {0, 0, 0}};
    for (const Vector3& e : cases) {
        Quaternion q = Math::Euler(e);
        Vector3 back = Math::ToEuler(q);
        // Compares the rotations first, since different Euler angles can describe the same one.
        EXPECT_LT(Math::Angle(Math::Euler(back), q), 0.01f) << e.x << "," << e.y << "," << e.z;
        ExpectNear(back, e, 0.01f);
    }
}

TEST(Math, LookRotationPointsForward) {
    Vector3 dir = Math::Normalized(Vector3(1, 0, 1));
    ExpectNear(Math::LookRotation(dir) * Vector3(0, 0, 1), dir);
    ExpectNear(Math::ToEuler(Math::LookRotation({-1, 0, 0})), {0, 270, 0}, 0.01f);
    // Degenerate input gives the identity rather than NaN.
    ExpectNear(Math::LookRotation({0, 0, 0}) * Vector3(0, 0, 1), {0, 0, 1});
}

TEST(Math, ColorFromHex) {
    Color c;
    ASSERT_TRUE(Color::FromHex("#FF8000", c));
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    ASSERT_TRUE(Color::FromHex("#00000080", c));
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6);
    // Refused are a missing #, a length other than six or eight digits, and digits that are not
    // hexadecimal.
    EXPECT_FALSE(Color::FromHex("FF8000", c));
    EXPECT_FALSE(Color::FromHex("#FF80", c));
    EXPECT_FALSE(Color::FromHex("#GG0000", c));
}
