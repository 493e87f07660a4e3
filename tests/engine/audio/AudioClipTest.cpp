/*
 * Builds small WAV images in memory, writes them to disk, loads them through AudioClip::Load and
 * compares the clip's shape and samples with what went in. MakeWav returns plain bytes, so a test
 * can damage them before the fixture's Write stores them. Bad input, on disk or given straight to
 * AudioClip::Create, has to come back as null with an error in the log.
 */
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "support/Wav.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// A PCM WAV with an extra chunk before "data", as many tools write.
std::vector<std::uint8_t> MakeWav(int channels, int rate, int bits,
                                  const std::vector<std::int16_t>& samples) {
    const std::string file = TestSupport::Wav(channels, rate, bits, samples, true);
    return std::vector<std::uint8_t>(file.begin(), file.end());
}

class AudioClipFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = std::filesystem::temp_directory_path() /
                ("blocktown-clip-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::path path = m_Dir / name;
        // The stream is a temporary that dies at the end of this statement, which flushes and
        // closes the file before the caller gets the path and loads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path m_Dir;
};

} // namespace

TEST_F(AudioClipFile, LoadsSixteenBitStereo) {
    // 22050 frames of stereo at 44.1 kHz: half a second.
    std::vector<std::int16_t> samples(22050 * 2);
    // The two channels hold clearly different values, 1000 to 1006 against the 16-bit minimum, so
    // swapped channels would show in the comparison of Data().
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i % 2 == 0 ? 1000 + i % 7 : -32768);
    auto clip = AudioClip::Load(Write("Stereo.wav", MakeWav(2, 44100, 16, samples)));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Stereo");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 44100);
    // Samples() counts per channel: 44100 stored values over 2 channels give 22050, and 22050 /
    // 44100 is the half second.
    EXPECT_EQ(clip->Samples(), 22050);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_EQ(clip->Data(), samples);
}

TEST_F(AudioClipFile, LoadsEightBitMonoAsSixteen) {
    // The values are multiples of 256, so they survive the cut to 8 bits and come back exact when
    // widened: 32512 becomes 127 steps and returns as 127 * 256.
    auto clip = AudioClip::Load(Write("Mono8.wav", MakeWav(1, 8000, 8, {-32768, 0, 256 * 127})));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 8000);
    EXPECT_EQ(clip->Data(), (std::vector<std::int16_t>{-32768, 0, 256 * 127}));
    EXPECT_FLOAT_EQ(clip->Length(), 3.0f / 8000.0f);
}

TEST_F(AudioClipFile, BrokenFilesGiveNullAndOneErrorNamingThem) {
    std::vector<std::uint8_t> good = MakeWav(1, 44100, 16, {1, 2, 3, 4});
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 3);
    std::vector<std::uint8_t> notPcm = good;
    notPcm[20] = 3; // IEEE float format code
    std::vector<std::uint8_t> sixChannels = MakeWav(6, 44100, 16, {1, 2, 3, 4, 5, 6});
    // 36 bytes are the 12-byte RIFF header and the 24-byte format chunk. The size field at byte 4
    // counts what follows the first 8 bytes, so 28 keeps it truthful and the absent data chunk is
    // the only problem.
    std::vector<std::uint8_t> noData(good.begin(), good.begin() + 36);
    noData[4] = 28;
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"Text.wav", {'h', 'e', 'l', 'l', 'o'}, "not a RIFF/WAVE file"},
        {"Truncated.wav", truncated, "runs past the end"},
        {"Float.wav", notPcm, "not PCM"},
        {"Surround.wav", sixChannels, "6 channels"},
        {"NoData.wav", noData, "no data chunk"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::filesystem::path path = Write(c.file, c.bytes);
        EXPECT_EQ(AudioClip::Load(path), nullptr) << c.file;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.file;
        EXPECT_TRUE(log.Contains(LogLevel::Error, path.string())) << c.file;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.problem)) << c.file;
    }
}

TEST_F(AudioClipFile, MissingFileGivesNullAndAnError) {
    LogCapture log;
    std::filesystem::path path = m_Dir / "Nowhere.wav";
    EXPECT_EQ(AudioClip::Load(path), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, path.string()));
}

TEST(AudioClip, CreateChecksItsShape) {
    auto a = AudioClip::Create("a", std::vector<std::int16_t>(100), 1, 100);
    auto b = AudioClip::Create("b", std::vector<std::int16_t>(100), 2, 100);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(a->Length(), 1.0f);
    EXPECT_FLOAT_EQ(b->Length(), 0.5f);

    LogCapture log;
    // Three values cannot be split evenly over 2 channels, and a rate of 0 gives no length; each
    // is refused with its own error.
    EXPECT_EQ(AudioClip::Create("odd", std::vector<std::int16_t>(3), 2, 100), nullptr);
    EXPECT_EQ(AudioClip::Create("rate", std::vector<std::int16_t>(4), 1, 0), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}
