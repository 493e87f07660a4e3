// Where the tools may write their files: a table of what may lie at the path and where it is.
#include "Tools/OutputFile.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(OutputFile, OnlyARegularFileOrANewNameOutsideTheGamesFilesMayTakeTheOutput) {
    TestSupport::TempDir dir;
    const fs::path data = dir.Path() / "data";
    dir.Write("data/savedata.json", "{}");
    dir.Write("data/shaders/cache.bin", "x");
    dir.Write("data/analytics/outbox.json", "[]");
    dir.Write("old.json", "{}");
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink((data / "savedata.json").c_str(), (dir.Path() / "link").c_str()), 0);
    ASSERT_EQ(::symlink(data.c_str(), (dir.Path() / "data-link").c_str()), 0);
    const struct {
        fs::path path;
        std::string says; // empty: may be written
    } cases[] = {
        {dir.Path() / "new.json", ""},
        {dir.Path() / "old.json", ""},
        {dir.Path() / "datafile.json", ""}, // a name that begins like the folder's is not in it
        {data / "report.json", ""},         // no file of the game's
        {data / "savedata.jsonl", ""},
        {dir.Path() / "fifo", "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
        {dir.Path() / "link", "it is a symbolic link"},
        {dir.Path(), "it is a folder"},
        {dir.Path() / "", "names a folder"},
        {dir.Path() / "missing/out.json", "its folder does not exist"},
        {data / "savedata.json", "the game's own savedata.json"},
        {data / "savedata.json.broken.2", "the game's own savedata.json"},
        {data / "savedata.json.before-replay", "the game's own savedata.json"},
        {data / "settings.json", "the game's own settings.json"},
        {data / "settings.json.tmp-1-2", "the game's own settings.json"},
        {data / "blocktown.lock", "the game's own blocktown.lock"},
        {data / "shaders/report.json", "in a folder of the game's"},
        {data / "analytics/new.json", "in a folder of the game's"},
        {dir.Path() / "data/../data/savedata.json", "the game's own savedata.json"},
        {dir.Path() / "data-link/savedata.json", "the game's own savedata.json"},
    };
    for (const auto& c : cases) {
        const std::string why = Tools::OutputFile::Refusal(c.path, data);
        if (c.says.empty())
            EXPECT_EQ(why, "") << c.path;
        else
            EXPECT_NE(why.find(c.says), std::string::npos)
                << c.path << ": wanted '" << c.says << "', got '" << why << "'";
    }
    // The data folder given by a trailing-slash or a relative path is the same folder.
    EXPECT_NE(Tools::OutputFile::Refusal(data / "settings.json", data.string() + "/"), "");
    EXPECT_NE(Tools::OutputFile::Refusal(dir.Path() / "data/settings.json", fs::relative(data)), "");
}

} // namespace
