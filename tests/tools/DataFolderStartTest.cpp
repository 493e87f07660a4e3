// How the program starts on a data folder it cannot use: each refusal is one line and a status of
// its own (3 in use, 4 unusable, 5 none).
#include "engine/platform/DataFolderLock.h"
#include "support/ScopedEnv.h"
#include "support/TempAssets.h"
#include "tools/ProgramRun.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ToolTests::RunProgram;
namespace fs = std::filesystem;

} // namespace

TEST(DataFolderStart, EachRefusalSaysWhyInOneLineWithAStatusOfItsOwn) {
    struct Case {
        const char* name;
        std::function<std::vector<std::string>(const TestSupport::TempDir& dir)> prepare;
        int status;
        const char* says;
    };
    Engine::DataFolderLock held;
    const std::vector<Case> cases = {
        {"held by a running game whose lock file was deleted",
         [&held](const TestSupport::TempDir& dir) {
             std::string error;
             EXPECT_EQ(held.Acquire(dir.Path() / "data", error), Engine::DataFolderLock::Result::Held)
                 << error;
             fs::remove(dir.Path() / "data" / Engine::DataFolderLock::FILE_NAME);
             return std::vector<std::string>{"--data-dir", (dir.Path() / "data").string()};
         },
         3, "in use by another running blocktown"},
        {"a file where the folder should be",
         [](const TestSupport::TempDir& dir) {
             return std::vector<std::string>{"--data-dir", dir.Write("data", "a file").string()};
         },
         4, "it is not a folder"},
        {"neither HOME nor XDG_DATA_HOME",
         [](const TestSupport::TempDir&) { return std::vector<std::string>{}; }, 5,
         "no private place for the player's data"},
    };
    TestSupport::ScopedEnv home("HOME", nullptr);
    TestSupport::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        std::vector<std::string> args = {"--headless", "--frames", "30"};
        for (const std::string& a : c.prepare(dir))
            args.push_back(a);
        const fs::path log = fs::temp_directory_path() / (dir.Path().filename().string() + ".log");
        std::string out;
        EXPECT_EQ(RunProgram(args, log, out, 60), c.status) << out;
        fs::remove(log);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}
