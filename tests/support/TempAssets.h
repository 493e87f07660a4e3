/*
 * Gives a test its own randomly named directory for as long as the object lives, and a variant
 * that also makes it the only asset root. The roots and caches are shared by the whole process, so
 * nested variants must end in reverse order of creation.
 */
#pragma once
// A temporary assets folder for a test: files written into it, roots restored afterwards.
#include "engine/scene/Asset.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/Template.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace TestSupport {

// The whole content of a file; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        m_Path = std::filesystem::temp_directory_path() /
                 ("blocktown-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_Path);
    }
    ~TempDir() {
        // With an error code a failed removal is ignored; a throw from a destructor would end the
        // program.
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = m_Path / relative;
        std::filesystem::create_directories(p.parent_path());
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::filesystem::path m_Path;
};

class TempAssets : public TempDir {
public:
    TempAssets() : m_Saved(Engine::AssetPaths::Roots()) {
        Engine::AssetPaths::SetRoots({Path()});
        Engine::Assets::ClearCache();
        Engine::Template::ClearCache();
    }
    // Runs before the base destructor, so the roots stop naming the folder before it is deleted.
    ~TempAssets() {
        Engine::AssetPaths::SetRoots(m_Saved);
        Engine::Assets::ClearCache();
        Engine::Template::ClearCache();
    }

private:
    std::vector<std::filesystem::path> m_Saved;
};

} // namespace TestSupport
