/*
 * Folds bytes into a 64-bit hash and gives it out as hex text, once for the asset folders and once
 * for the state of the running stage. Both digests depend on the order in which values go in, so
 * files are sorted first and the stage's numbers follow a set sequence. Changing what is added, or
 * its order, changes the digests, and the strings kept in earlier recordings then no longer match.
 */
#include "Tools/Digest.h"

#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "Libraries/Files/KeptFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/AssetPaths.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fmt/format.h>
#include <vector>

namespace Tools {

void Fnv64::Add(std::string_view bytes) {
    for (unsigned char c : bytes) {
        m_Hash ^= c;
        m_Hash *= 1099511628211ull;
    }
}

// Feeds the lowest byte first whatever the machine's byte order: 258 goes in as 2, 1 and six
// zeros.
void Fnv64::AddU64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        m_Hash ^= (value >> (i * 8)) & 0xffu;
        m_Hash *= 1099511628211ull;
    }
}

std::string Fnv64::Hex() const {
    return fmt::format("{:016x}", m_Hash);
}

std::string Digest::Assets() {
    Fnv64 hash;
    for (const std::filesystem::path& root : Engine::AssetPaths::Roots()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(root, ec))
            continue;
        // Links are not followed: a link (to a FIFO or a device, say) counts by its name alone.
        std::vector<std::filesystem::path> files;
        // Errors land in `ec` instead of being thrown. One while stepping ends the walk of this
        // root, and the files found so far are still digested.
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_directory(ec) || it->is_symlink(ec))
                files.push_back(it->path());
        // A directory walk has no defined order; without the sort the same files could give
        // different digests.
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files) {
            hash.Add(std::filesystem::relative(file, root, ec).generic_string());
            std::string bytes, reason;
            if (Libraries::Files::KeptFile::Read(file.string(), bytes, reason, MAX_ASSET_BYTES) !=
                Libraries::Files::KeptFile::ReadResult::Read) {
                Engine::Log::Warning("digest: {} is left out of the assets' digest: {}", file.string(),
                                     reason);
                // The reason stands in for the content, so a file that can be read in one run and
                // not in another gives another digest.
                hash.Add(reason);
                continue;
            }
            // The length goes in first and marks where the content ends and the next path begins.
            hash.AddU64(bytes.size());
            hash.Add(bytes);
        }
    }
    return hash.Hex();
}

// Without a current world the result is the hash's start value in hex. Empty references and absent
// object data add nothing.
std::string Digest::Stage() {
    using namespace Games::Scenes::MainGame;
    // Looked up once per scene: a search of the whole world every frame would cost more than the
    // frame itself.
    static Engine::Ref<Players::BackBasket> basket;
    Fnv64 hash;
    if (!Engine::World::HasCurrent())
        return hash.Hex();
    if (const Objects::StageObjectManager* manager = Objects::StageObjectManager::Instance())
        for (const Engine::Ref<Objects::StageObject>& ref : manager->StageObjects())
            if (const Objects::StageObject* object = ref.Get()) {
                hash.AddU64(static_cast<std::uint64_t>(object->ObjectId()));
                hash.AddU64(static_cast<std::uint64_t>(object->CurrentState()));
                if (const Objects::ObjectData* data = object->ObjectData()) {
                    hash.AddU64(static_cast<std::uint64_t>(data->State()));
                    hash.AddU64(static_cast<std::uint64_t>(data->PaidBlockNum()));
                    hash.AddU64(static_cast<std::uint64_t>(data->CreatedBlockNum()));
                }
            }
    // While the reference is empty the search runs again on each call, so a basket that appears
    // later is picked up.
    if (!basket)
        basket.Reset(Engine::World::Current().FindObjectOfType<Players::BackBasket>(true));
    if (const Players::BackBasket* b = basket.Get()) {
        hash.AddU64(static_cast<std::uint64_t>(b->HaveBlockNum()));
        const Engine::Vector3 p = b->GetTransform()->Position();
        // The exact bits go in, so the smallest difference in position counts, and 0.0 and -0.0
        // differ.
        for (float v : {p.x, p.y, p.z})
            hash.AddU64(std::bit_cast<std::uint32_t>(v));
    }
    return hash.Hex();
}

} // namespace Tools
