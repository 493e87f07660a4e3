#pragma once
// Short fingerprints for recorded sessions: of the asset folders a run reads, and of the stage's
// state after a frame (every stage object's progress, the carried amount, where the character
// stands), so a replay can tell where it parted from its recording.
#include <cstdint>
#include <string>
#include <string_view>

namespace Tools {

// 64-bit FNV-1a, fed piece by piece.
class Fnv64 {
public:
    void Add(std::string_view bytes);
    void AddU64(std::uint64_t value);
    std::uint64_t Value() const { return m_Hash; }
    std::string Hex() const;

private:
    std::uint64_t m_Hash = 1469598103934665603ull;
};

class Digest {
public:
    // A single asset larger than this is digested by its name alone.
    static constexpr std::uintmax_t MAX_ASSET_BYTES = 64u * 1024u * 1024u;

    // Every file under the asset roots, by relative path and content, in path order; each read
    // through the safe open (no link followed, nothing that blocks), with a warning for one that
    // is not a regular file of at most MAX_ASSET_BYTES.
    static std::string Assets();
    // The running stage's state now; the same string for the same state.
    static std::string Stage();
};

} // namespace Tools
