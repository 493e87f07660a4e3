#pragma once
// The file a built GL program is kept in between runs: a header (magic, the key of the sources
// and driver that built it, a checksum of the binary, the driver's binary format and length),
// then the driver's binary. Plain bytes: the renderer hands them to and takes them from the driver.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class ProgramCacheFile {
public:
    static constexpr uint32_t MAX_BINARY_BYTES = 64u << 20;

    struct Program {
        uint32_t format = 0;
        std::vector<char> binary;
    };

    // The largest file Decode may take.
    static size_t MaxFileBytes();

    static std::string Encode(uint64_t key, const Program& program);
    // False, with the reason, for bytes that are not a program file built for `key`.
    static bool Decode(const std::string& bytes, uint64_t key, Program& program, std::string& reason);
};

} // namespace Engine
