#include "Tools/Digest.h"

#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "Games/Scenes/RunReport.h"
#include "engine/core/World.h"
#include "engine/scene/AssetPaths.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace Tools {

void Fnv64::Add(std::string_view bytes) {
    for (unsigned char c : bytes) {
        m_Hash ^= c;
        m_Hash *= 1099511628211ull;
    }
}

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
        std::vector<std::filesystem::path> files;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec))
                files.push_back(it->path());
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files) {
            hash.Add(std::filesystem::relative(file, root, ec).generic_string());
            std::ifstream in(file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            hash.AddU64(bytes.size());
            hash.Add(bytes);
        }
    }
    return hash.Hex();
}

std::string Digest::Stage() {
    nlohmann::json state;
    Games::Scenes::RunReport::Write(state);
    Fnv64 hash;
    hash.Add(state["objects"].dump());
    hash.Add(state["carried"].dump());
    if (Engine::World::HasCurrent())
        if (auto* basket =
                Engine::World::Current().FindObjectOfType<Games::Scenes::MainGame::Players::BackBasket>(
                    true)) {
            const Engine::Vector3 p = basket->GetTransform()->Position();
            for (float v : {p.x, p.y, p.z})
                hash.AddU64(std::bit_cast<std::uint32_t>(v));
        }
    return hash.Hex();
}

} // namespace Tools
