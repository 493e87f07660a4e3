#include "engine/audio/openal/OpenALBackend.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Engine;

namespace {

// OpenAL Soft reads its driver list when first used. Unless the machine chose one, ask for its
// silent driver, which needs no sound card and still mixes in real time; so the device path runs
// on build machines too. Whatever the driver, the tests below hold.
const bool g_SilentDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

std::shared_ptr<const AudioClip> Tone(float seconds, int channels = 1) {
    const int rate = 22050;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate) * channels, 1000);
    return AudioClip::Create("tone", std::move(samples), channels, rate);
}

} // namespace

TEST(OpenALBackend, MissingDeviceGivesNullAndOneWarning) {
    LogCapture log;
    EXPECT_EQ(OpenALBackend::Open("blocktown-no-such-device"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "blocktown-no-such-device"));
}

TEST(OpenALBackend, DefaultDevicePlaysOrDeclinesCleanly) {
    ASSERT_TRUE(g_SilentDriver);
    LogCapture log;
    std::unique_ptr<OpenALBackend> backend = OpenALBackend::Open(nullptr, 4);
    if (!backend) {
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        GTEST_SKIP() << "no sound device here";
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(backend->VoiceCount(), 4);
    backend->SetListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});

    auto mono = Tone(5.0f);
    auto stereo = Tone(5.0f, 2);
    AudioBackend::PlayParams flat;
    flat.owner = 1;
    AudioBackend::PlayParams placed;
    placed.spatial = true;
    placed.position = {3, 0, 2};
    placed.pitch = 1.5f;
    AudioBackend::Voice a = backend->Play(mono, flat);
    AudioBackend::Voice b = backend->Play(mono, placed);
    AudioBackend::Voice c = backend->Play(stereo, flat);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    ASSERT_TRUE(c.IsValid());
    EXPECT_TRUE(backend->IsPlaying(a));
    EXPECT_TRUE(backend->IsPlaying(b));
    EXPECT_EQ(backend->BufferCount(), 2) << "one buffer per clip, shared by its plays";

    backend->StopOwner(1);
    EXPECT_FALSE(backend->IsPlaying(a));
    EXPECT_FALSE(backend->IsPlaying(c));
    EXPECT_TRUE(backend->IsPlaying(b));

    // More plays than sources: the pool cuts the oldest instead of growing.
    std::vector<AudioBackend::Voice> voices;
    for (int i = 0; i < 6; ++i)
        voices.push_back(backend->Play(mono, flat));
    EXPECT_FALSE(backend->IsPlaying(b));
    EXPECT_EQ(backend->ActiveVoiceCount(), 4);
    EXPECT_TRUE(backend->IsPlaying(voices.back()));

    // A clip nobody holds loses its buffer once its plays are gone.
    backend->StopOwner(1);
    stereo.reset();
    backend->Update();
    EXPECT_EQ(backend->BufferCount(), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}
