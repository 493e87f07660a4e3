/*
 * Turns WAV bytes or ready-made samples into clips of 16-bit mono or stereo sound. LoadAsset looks
 * in a process-wide cache, then resolves the path and calls Load, which reads the file and hands
 * it to FromWav for parsing. Problems are logged and come back as a null pointer, so callers must
 * check for one.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"

#include <fstream>
#include <iterator>
#include <unordered_map>

namespace Engine {
namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

std::uint16_t ReadU16(std::span<const std::uint8_t> b, std::size_t at) {
    // WAV numbers are little-endian: bytes 0x44 0xAC read as 0xAC44, which is 44100. The caller
    // makes sure both bytes exist.
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 128 or more
    // would shift into the sign bit.
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool TagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return b[at] == tag[0] && b[at + 1] == tag[1] && b[at + 2] == tag[2] && b[at + 3] == tag[3];
}

struct WavFormat {
    std::uint16_t format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
};

// Empty on success, else what is wrong with the file.
std::string ParseWav(std::span<const std::uint8_t> bytes, WavFormat& wav,
                     std::vector<std::int16_t>& samples) {
    if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE"))
        return "not a RIFF/WAVE file";
    bool haveFormat = false;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    std::size_t at = 12;
    // A chunk header takes 8 bytes, a tag and a size; fewer bytes left at the end are ignored.
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = ReadU32(bytes, at + 4);
        std::size_t body = at + 8;
        // Compared by subtraction so a huge size cannot overflow a sum. The loop condition
        // guarantees that body is within the file.
        if (size > bytes.size() - body)
            return fmt::format("chunk at byte {} runs past the end of the file", at);
        if (TagIs(bytes, at, "fmt ")) {
            // The last field read, bits per sample, sits at bytes 14 and 15, hence the minimum of
            // 16.
            if (size < 16)
                return "format chunk too short";
            wav.format = ReadU16(bytes, body);
            wav.channels = ReadU16(bytes, body + 2);
            wav.sampleRate = static_cast<int>(ReadU32(bytes, body + 4));
            wav.bitsPerSample = ReadU16(bytes, body + 14);
            // The sub-format code ends at byte 26. A shorter extensible chunk keeps its code
            // 0xFFFE and is refused below as not PCM.
            if (wav.format == FORMAT_EXTENSIBLE && size >= 26)
                wav.format = ReadU16(bytes, body + 24); // sub-format GUID starts with the format code
            haveFormat = true;
        } else if (TagIs(bytes, at, "data")) {
            // A view into the caller's bytes, copied only when the samples are converted. If there
            // are several data chunks, the last one wins.
            data = bytes.subspan(body, size);
            haveData = true;
        }
        // A body of 5 bytes moves on by 8 + 5 + 1 = 14. If the final pad byte is absent, the
        // position lands past the end and the loop stops.
        at = body + size + (size & 1u); // chunks are padded to even sizes
    }
    // Checked after the whole walk, so the format and data chunks may come in either order.
    if (!haveFormat)
        return "no format chunk";
    if (!haveData)
        return "no data chunk";
    if (wav.format != FORMAT_PCM)
        return fmt::format("format code {} is not PCM", wav.format);
    if (wav.channels != 1 && wav.channels != 2)
        return fmt::format("{} channels (only mono and stereo are supported)", wav.channels);
    // Rates too large for an int have turned negative in the cast and are refused here too.
    if (wav.sampleRate <= 0)
        return "sample rate is zero";
    if (wav.bitsPerSample != 16 && wav.bitsPerSample != 8)
        return fmt::format("{}-bit samples (only 8 and 16 bit are supported)", wav.bitsPerSample);

    const std::size_t frameBytes = static_cast<std::size_t>(wav.channels) * (wav.bitsPerSample / 8);
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
    // frames and 4 samples.
    const std::size_t frames = data.size() / frameBytes;
    samples.resize(frames * wav.channels);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // For 8-bit input the middle value 128 becomes 0, while 0 becomes -32768 and 255 becomes
        // 32512.
        if (wav.bitsPerSample == 16)
            samples[i] = static_cast<std::int16_t>(ReadU16(data, i * 2));
        else
            samples[i] = static_cast<std::int16_t>((data[i] - 128) * 256); // 8-bit WAV is unsigned
    }
    return {};
}

std::unordered_map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate)
    : m_Data(std::move(samples)), m_Channels(channels), m_SampleRate(sampleRate) {
    m_Name = std::move(name);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("AudioClip: cannot open '{}'", path.string());
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromWav(bytes, path.string());
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string_view name) {
    WavFormat format;
    std::vector<std::int16_t> samples;
    std::string problem = ParseWav(bytes, format, samples);
    if (!problem.empty()) {
        Log::Error("AudioClip: cannot read '{}': {}", name, problem);
        return nullptr;
    }
    // Errors name the full path, but the clip keeps only the stem: "Sounds/jump.wav" becomes
    // "jump".
    std::string clipName = std::filesystem::path(name).stem().string();
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(clipName), std::move(samples), format.channels, format.sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<std::int16_t> samples,
                                             int channels, int sampleRate) {
    // The channel test comes first, so the remainder never divides by zero. Stereo needs an even
    // number of samples; an empty list passes.
    if ((channels != 1 && channels != 2) || sampleRate <= 0 || samples.size() % channels != 0) {
        Log::Error("AudioClip: cannot make '{}' from {} samples, {} channels at {} Hz", name, samples.size(),
                   channels, sampleRate);
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(samples), channels, sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& path) {
    auto& cache = Cache();
    // The key is the path exactly as given, so the same file asked for with and without its
    // extension is cached twice.
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    std::filesystem::path file;
    if (!AssetPaths::Resolve(path, file, {"", ".wav"})) {
        Log::Error("AudioClip: '{}' not found under the assets folders", path);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip = Load(file);
    // Failures are not cached, so the next request tries the file again.
    if (clip)
        cache[path] = clip;
    return clip;
}

void AudioClip::ClearCache() {
    // Drops only the cache's references; clips held elsewhere live on, and a later LoadAsset reads
    // a new copy.
    Cache().clear();
}

float AudioClip::Length() const {
    // FromWav and Create both refuse a rate of zero or less, so the division is defined: 22050
    // samples at 44100 Hz last 0.5 s.
    return static_cast<float>(Samples()) / static_cast<float>(m_SampleRate);
}

} // namespace Engine
