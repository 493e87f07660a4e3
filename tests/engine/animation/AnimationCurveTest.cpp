/*
 * Checks curves whose keys hold a time, a value, an arriving slope and a leaving slope, with cubic
 * Hermite interpolation between neighbours. Expected values come from arithmetic on the keys, so a
 * failure points at the formula, the clamping or the key order. The JSON tests rebuild the curve
 * of the first test, so its value at t = 0.5 shows that both shapes fill the same fields.
 */
#include "engine/animation/AnimationCurve.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

using namespace Engine;

namespace {

// Slope by a small central difference.
float Slope(const AnimationCurve& c, float t) {
    // A much smaller step would lose the difference of two nearly equal floats to rounding. Both
    // samples must fall on one segment, or a corner or the flat part outside the keys is mixed
    // into the slope.
    const float h = 1e-3f;
    return (c.Evaluate(t + h) - c.Evaluate(t - h)) / (2.0f * h);
}

} // namespace

TEST(AnimationCurve, HermiteMatchesHandComputedValues) {
    // From (0, 0) leaving at slope 2 to (2, 4) arriving at slope -1. With s = t / 2 the value is
    // h00*0 + h10*2*2 + h01*4 + h11*2*(-1):
    //   t = 0.5: 0.140625*4 + 0.15625*4 + 0.046875*2 = 1.28125
    //   t = 1:   0.125*4 + 0.5*4 + 0.125*2 = 2.75
    AnimationCurve c({{0, 0, 0, 2}, {2, 4, -1, 0}});
    EXPECT_NEAR(c.Evaluate(0.5f), 1.28125f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(1.0f), 2.75f, 1e-5f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 4.0f);
}

TEST(AnimationCurve, TangentsAreTheSlopesAtTheKeys) {
    // The middle key is a corner: it arrives at slope 3 and leaves at slope -2.
    AnimationCurve c({{0, 0, 0, 1}, {1, 1, 3, -2}, {3, 0, 0.5f, 0}});
    // Taken just inside the first key: at t = 0 the left sample would fall before it, where the
    // curve is held flat, and about halve the slope.
    EXPECT_NEAR(Slope(c, 0.01f), 1.0f, 0.05f);
    // One-sided differences keep each sample pair on its own side of the corner. A central one at
    // t = 1 would blend 3 and -2 into about 0.5.
    EXPECT_NEAR((c.Evaluate(1.0f) - c.Evaluate(0.999f)) / 0.001f, 3.0f, 0.05f);
    EXPECT_NEAR((c.Evaluate(1.001f) - c.Evaluate(1.0f)) / 0.001f, -2.0f, 0.05f);
    EXPECT_NEAR((c.Evaluate(3.0f - 1e-3f) - c.Evaluate(3.0f - 2e-3f)) / 1e-3f, 0.5f, 0.05f);
}

TEST(AnimationCurve, ClampsOutsideTheKeys) {
    AnimationCurve c({{1, 5, 0, 10}, {2, -3, 10, 0}});
    EXPECT_FLOAT_EQ(c.Evaluate(-100.0f), 5.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.999f), 5.0f);
    // Leaving at slope 10, a step of 0.01 adds a little under 0.1, so the value is about 5.09.
    EXPECT_GT(c.Evaluate(1.01f), 5.05f) << "inside the keys the tangent applies again";
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), -3.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1e6f), -3.0f);
    // NaN compares false with every time, so it needs a defined answer of its own: the first key's
    // value, not NaN.
    EXPECT_FLOAT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 5.0f);
}

TEST(AnimationCurve, EmptyAndSingleKey) {
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    // One key makes no segment, so its tangents of 5 have no effect on either side.
    AnimationCurve one({{2, 7, 5, 5}});
    for (float t : {-1.0f, 2.0f, 9.0f})
        EXPECT_FLOAT_EQ(one.Evaluate(t), 7.0f) << t;
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
    // The keys arrive in reverse and the third belongs between them, so both the constructor and
    // AddKey have to keep the order.
    AnimationCurve c({{2, 20, 0, 0}, {0, 0, 0, 0}});
    c.AddKey({1, 10, 0, 0});
    ASSERT_EQ(c.Length(), 3);
    EXPECT_FLOAT_EQ(c.Keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(c.Keys()[1].time, 1.0f);
    EXPECT_FLOAT_EQ(c.Keys()[2].time, 2.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 10.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 20.0f);
}

TEST(AnimationCurve, InfiniteTangentMakesAStep) {
    const float inf = std::numeric_limits<float>::infinity();
    // One infinite tangent is enough to hold the left value over the whole segment, although the
    // other end arrives at slope 0. The new value appears exactly at the next key's time.
    AnimationCurve c({{0, 1, 0, inf}, {1, 2, 0, 0}});
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.999f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 2.0f);
}

TEST(AnimationCurve, Helpers) {
    // The slope is (20 - 10) / (3 - 1) = 5.
    AnimationCurve line = AnimationCurve::Linear(1, 10, 3, 20);
    for (float t : {1.0f, 1.5f, 2.0f, 2.7f, 3.0f})
        EXPECT_NEAR(line.Evaluate(t), 10.0f + 5.0f * (t - 1.0f), 1e-4f) << t;

    // With zero slope at both ends only the h01 term is left: 8 * (3s^2 - 2s^3) with s = t / 2. At
    // t = 0.5, s = 0.25 gives 0.1875 - 0.03125 = 0.15625, so the value is 1.25.
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 8);
    EXPECT_NEAR(ease.Evaluate(1.0f), 4.0f, 1e-5f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 8.0f * 0.15625f, 1e-5f); // smoothstep(0.25)
    EXPECT_NEAR(Slope(ease, 0.001f), 0.0f, 0.05f);
    EXPECT_NEAR(Slope(ease, 1.0f), 6.0f, 0.05f); // 1.5 * (8 / 2) at the middle

    AnimationCurve flat = AnimationCurve::Constant(0, 1, 3.5f);
    for (float t : {-1.0f, 0.25f, 0.5f, 2.0f})
        EXPECT_FLOAT_EQ(flat.Evaluate(t), 3.5f) << t;

    // A zero-length line does not divide by zero: it is a jump.
    AnimationCurve jump = AnimationCurve::Linear(1, 2, 1, 5);
    EXPECT_FLOAT_EQ(jump.Evaluate(0.5f), 2.0f);
    // Both keys share this time, so the test asks only for a finite value here and pins the values
    // on either side.
    EXPECT_TRUE(std::isfinite(jump.Evaluate(1.0f)));
    EXPECT_FLOAT_EQ(jump.Evaluate(1.5f), 5.0f);
}

TEST(AnimationCurve, ReadsBothJsonShapes) {
    AnimationCurve a, b;
    std::string error;
    // The later key comes first in the text, so reading must sort as well.
    ASSERT_TRUE(AnimationCurve::FromJson(nlohmann::json::parse(R"({"keys": [[2, 4, -1, 0], [0, 0, 0, 2]]})"),
                                         a, error))
        << error;
    // The tangents left out here point away from the only segment, so they cannot change the value
    // compared below.
    ASSERT_TRUE(AnimationCurve::FromJson(
        nlohmann::json::parse(
            R"([{"time": 0, "value": 0, "outTangent": 2}, {"time": 2, "value": 4, "inTangent": -1}])"),
        b, error))
        << error;
    for (const AnimationCurve* c : {&a, &b}) {
        ASSERT_EQ(c->Length(), 2);
        EXPECT_NEAR(c->Evaluate(0.5f), 1.28125f, 1e-5f);
    }
    AnimationCurve twoNumbers;
    ASSERT_TRUE(
        AnimationCurve::FromJson(nlohmann::json::parse(R"({"keys": [[0, 1], [1, 3]]})"), twoNumbers, error));
    // Keys of two numbers get flat tangents, which still pass halfway between 1 and 3 at the
    // middle.
    EXPECT_FLOAT_EQ(twoNumbers.Keys()[1].inTangent, 0.0f);
    EXPECT_NEAR(twoNumbers.Evaluate(0.5f), 2.0f, 1e-5f);
}

TEST(AnimationCurve, JsonErrorsNameThePathAndKeepTheCurve) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"nokeys": []})", "curve: missing \"keys\""},
        {R"({"keys": 3})", "keys: expected an array of keys, got number"},
        {R"("curve")", "curve: expected an array of keys, got string"},
        {R"({"keys": [[0, 1, 2]]})", "keys[0]: expected [time, value, inTangent, outTangent], got 3 numbers"},
        {R"({"keys": [[0, 1], [1, "a"]]})", "keys[1][1]: expected a number, got string"},
        {R"([{"time": 0}])", "[0]: missing \"value\""},
        {R"([{"time": 0, "value": 1}, {"time": 1, "value": 1, "inTangent": null}])",
         "[1].inTangent: expected a number, got null"},
        {R"([5])", "[0]: expected a key (array or object), got number"},
    };
    for (const Case& c : cases) {
        // The curve starts with a known value, so a failed read that had already replaced its keys
        // would show in the last check.
        AnimationCurve curve = AnimationCurve::Constant(0, 1, 9.0f);
        std::string error;
        EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse(c.json), curve, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
        EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 9.0f) << c.json;
    }
}
