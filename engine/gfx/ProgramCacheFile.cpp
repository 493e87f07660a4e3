/*
 * Packs a program's binary behind a fixed header and unpacks it again. Encode fills the header
 * from the key and the binary, and Decode checks each of those fields before it hands anything
 * back.
 */
#include "engine/gfx/ProgramCacheFile.h"

#include "engine/gfx/NameHash.h"

#include <cstring>

namespace Engine {
namespace {

// Copied to and from the file as raw memory, so field order and sizes are the file layout: 8 + 8 +
// 8 + 4 + 4 = 32 bytes, in the machine's byte order.
struct Header {
    char magic[8];
    uint64_t key;      // hash of the sources and the driver that built them
    uint64_t checksum; // hash of the binary
    uint32_t format;
    uint32_t length;
};
constexpr char MAGIC[8] = {'B', 'T', 'P', 'R', 'O', 'G', '1', '\0'};

} // namespace

size_t ProgramCacheFile::MaxFileBytes() {
    return sizeof(Header) + MAX_BINARY_BYTES;
}

std::string ProgramCacheFile::Encode(uint64_t key, const Program& program) {
    Header header{};
    std::memcpy(header.magic, MAGIC, sizeof(MAGIC));
    header.key = key;
    header.checksum = HashBytes(HASH_BYTES_SEED, program.binary.data(), program.binary.size());
    header.format = program.format;
    header.length = static_cast<uint32_t>(program.binary.size());
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof(header));
    bytes.append(program.binary.data(), program.binary.size());
    return bytes;
}

bool ProgramCacheFile::Decode(const std::string& bytes, uint64_t key, Program& program, std::string& reason) {
    Header header{};
    // Must come first: it keeps the memcpy inside the buffer and the later size subtraction from
    // wrapping below zero.
    if (bytes.size() < sizeof(header)) {
        reason = "too short";
        return false;
    }
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (std::memcmp(header.magic, MAGIC, sizeof(MAGIC)) != 0) {
        reason = "not a program file";
        return false;
    }
    if (header.key != key) {
        reason = "built from other sources or by another driver";
        return false;
    }
    if (header.length == 0 || header.length > MAX_BINARY_BYTES) {
        reason = "bad length";
        return false;
    }
    // An exact match, so both cut-off files and trailing bytes are refused, and the hash below
    // stays within the buffer.
    if (bytes.size() - sizeof(header) != header.length) {
        reason = "length does not match the file";
        return false;
    }
    const char* binary = bytes.data() + sizeof(header);
    if (HashBytes(HASH_BYTES_SEED, binary, header.length) != header.checksum) {
        reason = "checksum mismatch";
        return false;
    }
    // Program is written only after every check has passed, so a refused file leaves the caller's
    // value untouched.
    program.format = header.format;
    program.binary.assign(binary, binary + header.length);
    return true;
}

} // namespace Engine
