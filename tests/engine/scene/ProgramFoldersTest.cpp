#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Each case lays out a folder around a program in bin/ and tells which roots the program gets.
struct Case {
    const char* name;
    std::vector<std::string> files; // relative to the temporary folder; a trailing '/' makes a folder
    std::string marker;             // the marker file's text beside the program; empty: none
    std::string assetsDir;          // relative to the temporary folder; empty: none
    std::vector<std::string> roots; // relative to the temporary folder
    // How many error lines the case must log. An error doesn't imply failure: a marker naming one
    // folder gives 1 error and still sets that root.
    int errors;
};

class ProgramFolders : public ::testing::Test {
protected:
    // The roots are taken before the test changes them and put back by the destructor, which also
    // runs when an assertion ends the test early. Later tests would otherwise search a deleted
    // folder.
    ProgramFolders() : m_Saved(AssetPaths::Roots()) {}
    ~ProgramFolders() override { AssetPaths::SetRoots(m_Saved); }
    std::vector<fs::path> m_Saved;
};

} // namespace

TEST_F(ProgramFolders, FoundBesideTheProgramInstalledOrInABuildTree) {
    const Case cases[] = {
        {"installed",
         {"bin/", "share/blocktown/assets/Scenes/", "share/blocktown/generated-assets/"},
         "",
         "",
         {"share/blocktown/assets", "share/blocktown/generated-assets"},
         0},
        {"build tree",
         {"bin/", "src/assets/Scenes/", "gen/"},
         "@/src/assets\n@/gen\n",
         "",
         {"src/assets", "gen"},
         0},
        // The installed layout wins over a stray marker.
        {"installed and a marker",
         {"bin/", "share/blocktown/assets/Scenes/", "share/blocktown/generated-assets/", "src/assets/Scenes/",
          "gen/"},
         "@/src/assets\n@/gen\n",
         "",
         {"share/blocktown/assets", "share/blocktown/generated-assets"},
         0},
        {"--assets replaces the assets folder",
         {"bin/", "share/blocktown/assets/Scenes/", "share/blocktown/generated-assets/", "mod/Scenes/"},
         "",
         "mod",
         {"mod", "share/blocktown/generated-assets"},
         0},
        {"--assets alone", {"bin/", "mod/Scenes/"}, "", "mod", {"mod"}, 0},
        {"nothing there", {"bin/"}, "", "", {}, 1},
        // A mistyped --assets, or a folder with nothing in it, is no assets folder at all.
        {"--assets names a missing folder",
         {"bin/", "share/blocktown/assets/Scenes/", "share/blocktown/generated-assets/"},
         "",
         "mdo",
         {},
         1},
        {"--assets names an empty folder", {"bin/", "mod/"}, "", "mod", {}, 1},
        {"an empty installed assets folder",
         {"bin/", "share/blocktown/assets/", "share/blocktown/generated-assets/"},
         "",
         "",
         {},
         1},
        {"a marker naming one folder",
         {"bin/", "src/assets/Scenes/"},
         "@/src/assets\n",
         "",
         {"src/assets"},
         1},
        {"a marker naming a missing folder",
         {"bin/", "src/assets/Scenes/"},
         "@/src/assets\n@/gone\n",
         "",
         {"src/assets", "gone"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        const fs::path base = fs::canonical(dir.Path());
        for (const std::string& file : c.files)
            fs::create_directories(base / file);
        std::string marker = c.marker;
        for (size_t at = marker.find('@'); at != std::string::npos; at = marker.find('@'))
            marker.replace(at, 1, base.string());
        if (!marker.empty())
            dir.Write(std::string("bin/") + AssetPaths::MARKER_FILE, marker);

        LogCapture log;
        std::string found;
        const bool ok = AssetPaths::UseProgramFolders(
            base / "bin", c.assetsDir.empty() ? "" : (base / c.assetsDir).string(), found);
        std::vector<fs::path> expected;
        for (const std::string& root : c.roots)
            expected.push_back(base / root);
        EXPECT_EQ(AssetPaths::Roots(), expected);
        EXPECT_EQ(ok, !c.roots.empty());
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        if (ok) {
            EXPECT_FALSE(found.empty());
        }
    }
}
