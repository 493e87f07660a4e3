/*
 * Holds the ordered list of asset folders and turns relative names into files inside them.
 * UseProgramFolders or SetRoots must fill the list first; with no roots, Resolve finds nothing. A
 * lookup checks the name's form, then searches the roots in order, and finally checks where the
 * file found really lies.
 */
#include "engine/scene/AssetPaths.h"

#include "engine/core/Log.h"

#include <fstream>
#include <sstream>

namespace Engine {
namespace fs = std::filesystem;
namespace {
std::vector<fs::path>& RootList() {
    static std::vector<fs::path> roots;
    return roots;
}

// Compares whole path parts after links are resolved, so with root /a/assets the file
// /a/assets-old/x is outside, though its text starts the same. A path that cannot be resolved
// counts as outside.
bool Inside(const fs::path& file, const fs::path& root) {
    std::error_code ec;
    fs::path f = fs::weakly_canonical(file, ec);
    if (ec)
        return false;
    fs::path r = fs::weakly_canonical(root, ec);
    if (ec)
        return false;
    auto fi = f.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++fi) {
        // A path ending in a separator has an empty last part, which must not be compared.
        if (ri->empty())
            continue;
        if (fi == f.end() || *fi != *ri)
            return false;
    }
    return true;
}
} // namespace

// Builds the list in a local and stores it only once the first folder has passed its checks; each
// failure clears the stored roots.
bool AssetPaths::UseProgramFolders(const fs::path& programDir, const std::string& assetsDir,
                                   std::string& found) {
    std::error_code ec;
    std::vector<fs::path> roots;
    const fs::path shared = programDir / ".." / "share" / "blocktown";
    const fs::path marker = programDir / MARKER_FILE;
    if (fs::is_directory(shared / "assets", ec)) {
        roots = {fs::weakly_canonical(shared / "assets", ec),
                 fs::weakly_canonical(shared / "generated-assets", ec)};
        found = "installed beside the program";
    } else if (fs::is_regular_file(marker, ec)) {
        std::string text;
        ReadText(marker, text);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line) && roots.size() < 2;)
            if (!line.empty())
                roots.emplace_back(line);
        if (roots.size() < 2)
            Log::Error("{}: expected the assets folder and the generated-assets folder, one a line",
                       marker.string());
        found = "the build tree's " + marker.string();
    }
    // Replaces the first root only, so a generated folder found above stays in use. When nothing
    // was found, this becomes the single root.
    if (!assetsDir.empty()) {
        if (roots.empty())
            roots.emplace_back(assetsDir);
        else
            roots.front() = assetsDir;
        found = "--assets";
    }
    if (roots.empty()) {
        Log::Error("no assets found beside the program in {} (neither {} nor {}); use --assets DIR",
                   programDir.string(), (shared / "assets").string(), marker.string());
        RootList().clear();
        return false;
    }
    // Without the authored data there is nothing to play; a missing generated folder only costs
    // the sounds and sprites.
    if (!fs::is_directory(roots.front(), ec)) {
        Log::Error("assets folder {} is missing ({})", roots.front().string(), found);
        RootList().clear();
        return false;
    }
    // A folder that cannot be opened also yields the end iterator, so it is reported as empty too.
    if (fs::directory_iterator(roots.front(), ec) == fs::directory_iterator()) {
        Log::Error("assets folder {} is empty ({})", roots.front().string(), found);
        RootList().clear();
        return false;
    }
    // Later roots that are missing are logged but stay in the list, and lookups simply find no
    // file there.
    for (size_t i = 1; i < roots.size(); ++i)
        if (!fs::is_directory(roots[i], ec))
            Log::Error("assets folder {} is missing", roots[i].string());
    RootList() = std::move(roots);
    return true;
}

void AssetPaths::SetRoots(std::vector<fs::path> roots) {
    RootList() = std::move(roots);
}
const std::vector<fs::path>& AssetPaths::Roots() {
    return RootList();
}
fs::path AssetPaths::MainRoot() {
    return RootList().empty() ? fs::path() : RootList().front();
}

bool AssetPaths::IsSafeRelative(const std::string& relative) {
    fs::path p(relative);
    // A leading slash is tested separately because on Windows "/x" has no drive and so is not
    // absolute, yet joining it would discard the root's folders.
    if (relative.empty() || p.is_absolute() || relative[0] == '/' || relative[0] == '\\') {
        Log::Error("asset path '{}' refused: it must be relative", relative);
        return false;
    }
    // Looks at whole parts, so "a..b" passes while "a/../b" is refused.
    for (const fs::path& part : p)
        if (part == "..") {
            Log::Error("asset path '{}' refused: it may not contain '..'", relative);
            return false;
        }
    return true;
}

bool AssetPaths::Resolve(const std::string& relative, fs::path& out,
                         const std::vector<std::string>& extensions) {
    if (!IsSafeRelative(relative))
        return false;
    // Tries every extension in one root before moving on: with the defaults, "Params/X.json" in
    // the first root wins over "Params/X" in the second.
    for (const fs::path& root : RootList()) {
        for (const std::string& ext : extensions) {
            fs::path candidate = root / (relative + ext);
            std::error_code ec;
            if (!fs::is_regular_file(candidate, ec))
                continue;
            // Catches links, which the check on the name cannot see. The search ends here, without
            // trying later roots.
            if (!Inside(candidate, root)) {
                Log::Error("asset path '{}' refused: it leads out of {}", relative, root.string());
                return false;
            }
            out = candidate;
            return true;
        }
    }
    // Not found: no error line is written and `out` keeps its value.
    return false;
}

bool AssetPaths::ReadText(const fs::path& file, std::string& out) {
    // Binary mode keeps the bytes as stored, with no line-ending conversion.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace Engine
