#pragma once
// Where asset files are found: the assets folder (or --assets), then the generated-assets folder.
// Paths given by data are relative and can never leave these folders.
//
// The program finds both folders beside its executable: installed, as ../share/blocktown/assets and
// ../share/blocktown/generated-assets; in a build tree, through the file "blocktown-assets.txt" next
// to the executable, which names the two folders one a line.
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

class AssetPaths {
public:
    static constexpr const char* MARKER_FILE = "blocktown-assets.txt";

    // Sets the roots found beside the program in `programDir` (an installed layout first, then a
    // build tree's marker file); a non-empty `assetsDir` takes the place of the assets folder.
    // `found` tells where they came from, for the log. False, with an error line, when neither is
    // there and no `assetsDir` is given, or when the assets folder is missing or empty: the roots
    // are then left empty.
    static bool UseProgramFolders(const std::filesystem::path& programDir, const std::string& assetsDir,
                                  std::string& found);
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
