#include "engine/platform/FrameTimes.h"

#include <gtest/gtest.h>

using Engine::FrameTimes;

TEST(FrameTimes, SummarisesTheRunByNearestRank) {
    FrameTimes none;
    EXPECT_EQ(none.Summary()["max"], 0.0);
    EXPECT_EQ(none.Summary()["p99"], 0.0);

    // 100 frames of 1..100 ms in shuffled order, and one long frame on top.
    FrameTimes times;
    for (int i = 0; i < 100; ++i)
        times.Add(static_cast<double>((i * 37) % 100 + 1));
    times.Add(500.0);
    const nlohmann::json s = times.Summary();
    EXPECT_NEAR(s["mean"].get<double>(), (5050.0 + 500.0) / 101.0, 1e-9);
    // Nearest rank over 101 samples: 0.5 * 101 = 50.5 rounds up to the 51st value, 0.9 * 101 to
    // the 91st.
    EXPECT_EQ(s["p50"].get<double>(), 51.0);
    EXPECT_EQ(s["p90"].get<double>(), 91.0);
    EXPECT_EQ(s["p99"].get<double>(), 100.0);
    EXPECT_EQ(s["max"].get<double>(), 500.0);
}

// A run that goes on for hours (a game left cycling stage resets) keeps the same memory: the
// kept frames stop at the cap, the mean and the longest frame still count every frame, and the
// percentiles still describe the whole run.
TEST(FrameTimes, ALongRunKeepsABoundedSampleOfItsFrames) {
    FrameTimes times;
    const size_t frames = 20 * FrameTimes::MAX_SAMPLES;
    for (size_t i = 0; i < frames; ++i)
        times.Add(i < frames / 2 ? 10.0 : 30.0); // the second half of the run is slower
    times.Add(900.0);
    EXPECT_EQ(times.Count(), frames + 1);
    EXPECT_EQ(times.SampleCount(), FrameTimes::MAX_SAMPLES);
    const nlohmann::json s = times.Summary();
    EXPECT_NEAR(s["mean"].get<double>(), (10.0 * frames / 2 + 30.0 * frames / 2 + 900.0) / (frames + 1),
                1e-6);
    EXPECT_EQ(s["max"].get<double>(), 900.0);
    EXPECT_EQ(s["p90"].get<double>(), 30.0) << "the slower second half is not forgotten";
    EXPECT_EQ(s["p99"].get<double>(), 30.0);
}
