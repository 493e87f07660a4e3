#pragma once
// A sound held in memory as interleaved 16-bit samples, loaded from a WAV file.
#include "engine/core/Object.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AudioClip : public Object {
public:
    // Reads a PCM WAV file (8 or 16 bit, mono or stereo). Logs an error naming the file and
    // returns null when the file is missing or not such a WAV.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path);
    // The same from bytes already in memory; `name` appears in the error line.
    static std::shared_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes, std::string_view name);
    // A clip from interleaved samples (one frame holds one sample per channel).
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<std::int16_t> samples,
                                             int channels, int sampleRate);
    // Cached load by assets-relative path ("Sounds/Collect", ".wav" optional), searched in the
    // assets folders; clip fields in scenes and tuning assets are read this way.
    static std::shared_ptr<AudioClip> LoadAsset(const std::string& path);
    // Forgets cached clips (tests, reloading edited data).
    static void ClearCache();

    // Seconds of sound at pitch 1.
    float Length() const;
    int SampleRate() const { return m_SampleRate; }
    int Channels() const { return m_Channels; }
    // Frames, i.e. samples per channel.
    int Samples() const { return static_cast<int>(m_Data.size()) / m_Channels; }
    const std::vector<std::int16_t>& Data() const { return m_Data; }

private:
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate);

    std::vector<std::int16_t> m_Data;
    int m_Channels = 1;
    int m_SampleRate = 44100;
};

} // namespace Engine
