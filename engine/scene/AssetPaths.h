#pragma once
// Where asset files are found: the assets folder (or --assets), then the generated-assets folder.
// Paths given by data are relative and can never leave these folders.
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

class AssetPaths {
public:
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& Roots();
    // The first root's folder (where authored data lives).
    static std::filesystem::path MainRoot();

    // False, with an error line, for an absolute path, a ".." segment, or a symlink that leads out.
    static bool IsSafeRelative(const std::string& relative);
    // The file for an assets-relative path, trying each extension in turn ("" means as given).
    static bool Resolve(const std::string& relative, std::filesystem::path& out,
                        const std::vector<std::string>& extensions = {"", ".json"});
    static bool ReadText(const std::filesystem::path& file, std::string& out);
};

} // namespace Engine
