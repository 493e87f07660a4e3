#pragma once
// WAV files built in memory, for tests that load sounds.
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

namespace WavDetail {

// Built in a string: g++ 12 misreads byte-wise vector growth as an overflow.
inline void Put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace WavDetail

// A PCM WAV of interleaved samples, 16-bit or 8-bit (an 8-bit sample keeps the high byte).
// withListChunk puts an odd-sized "LIST" chunk before "data", as many tools write.
inline std::string Wav(int channels, int rate, int bits, const std::vector<std::int16_t>& samples,
                       bool withListChunk = false) {
    using WavDetail::Put;
    std::string body = "WAVEfmt ";
    Put(body, 16, 4);
    Put(body, 1, 2); // PCM
    Put(body, static_cast<std::uint32_t>(channels), 2);
    Put(body, static_cast<std::uint32_t>(rate), 4);
    Put(body, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    Put(body, static_cast<std::uint32_t>(channels * bits / 8), 2);
    Put(body, static_cast<std::uint32_t>(bits), 2);
    if (withListChunk) {
        body += "LIST";
        Put(body, 3, 4);
        body += std::string("abc\0", 4); // odd size, padded
    }
    body += "data";
    Put(body, static_cast<std::uint32_t>(samples.size() * static_cast<std::size_t>(bits) / 8), 4);
    for (std::int16_t s : samples) {
        if (bits == 16)
            Put(body, static_cast<std::uint16_t>(s), 2);
        else
            Put(body, static_cast<std::uint32_t>(s / 256 + 128), 1);
    }
    std::string file = "RIFF";
    Put(file, static_cast<std::uint32_t>(body.size()), 4);
    return file + body;
}

// Silence, mono 16-bit at 1000 samples a second.
inline std::string SilentWav(float seconds) {
    const auto samples = static_cast<std::size_t>(seconds * 1000.0f);
    return Wav(1, 1000, 16, std::vector<std::int16_t>(samples, 0));
}

} // namespace TestSupport
