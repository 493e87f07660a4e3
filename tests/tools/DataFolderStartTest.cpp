// How the program starts on a data folder it cannot use: each refusal is one line and a status of
// its own (3 in use, 4 unusable, 5 none).
#include "engine/platform/DataFolderLock.h"
#include "support/ScopedEnv.h"
#include "support/TempAssets.h"
#include "tools/ProgramRun.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A folder the player may read but not write, with no lock file yet: the game starts, plays on
// without saving, says so once and tries no write that would only fail.
TEST(DataFolderStart, AFolderThatCannotBeWrittenIsPlayedWithoutSaving) {
    TestSupport::TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directory(data);
    std::ofstream(data / "savedata.json") << R"({"object_data":[],"clear_count":2})";
    ::chmod(data.c_str(), 0555);
    ::chmod(dir.Path().c_str(), 0777);
    const fs::path log = dir.Path() / "run.log";
    const pid_t child = ::fork();
    if (child == 0) {
        // Root may write anywhere: the program runs as nobody, as a player without the right would.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
        std::FILE* out = std::fopen(log.c_str(), "w");
        if (!out)
            ::_exit(125);
        ::dup2(::fileno(out), 1);
        ::dup2(::fileno(out), 2);
        // The bot changes the progress, so the save and its writer are asked to write.
        std::vector<std::string> args = {BLOCKTOWN_PROGRAM, "--headless", "--autoplay", "--frames", "900",
                                         "--data-dir",      data.string()};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string out = TestSupport::ReadText(log);
    ::chmod(data.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("cannot be written: playing on without saving"), std::string::npos) << out;
    EXPECT_EQ(out.find("[E]"), std::string::npos) << out;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"savedata.json"});
}
