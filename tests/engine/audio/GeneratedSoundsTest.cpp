#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace Engine;

// The build's sound generator writes these; each must load, be of its expected length, be
// clearly audible and start and end on silence (no click at either end).
TEST(GeneratedSounds, LoadAsShortCleanClips) {
    struct Case {
        const char* name;
        float minSeconds;
        float maxSeconds;
    };
    const Case cases[] = {
        {"Collect", 0.05f, 0.3f}, {"Payment", 0.03f, 0.25f}, {"Full", 0.1f, 0.5f},  {"Complete", 0.8f, 1.3f},
        {"Appear", 0.3f, 1.2f},   {"Button", 0.02f, 0.15f},  {"Reset", 0.6f, 1.3f}, {"Clear", 1.2f, 1.8f},
        {"Music", 9.9f, 10.1f}, // four bars at 96 beats per minute: the background loop
    };
    for (const Case& c : cases) {
        auto clip = AudioClip::Load(std::string(BLOCKTOWN_GENERATED_ASSETS "/Sounds/") + c.name + ".wav");
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_EQ(clip->SampleRate(), 44100) << c.name;
        EXPECT_EQ(clip->Channels(), 1) << c.name;
        EXPECT_GE(clip->Length(), c.minSeconds) << c.name;
        EXPECT_LE(clip->Length(), c.maxSeconds) << c.name;
        const auto& data = clip->Data();
        int peak = 0;
        for (std::int16_t s : data)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 32767 / 2) << c.name << " is too quiet";
        EXPECT_LT(peak, 32767) << c.name << " clips";
        EXPECT_LT(std::abs(static_cast<int>(data.front())), 100) << c.name;
        EXPECT_LT(std::abs(static_cast<int>(data.back())), 100) << c.name;
    }
}
