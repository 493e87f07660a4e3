// Where the tools may write their files: a table of what may lie at the path and where it is.
#include "Tools/OutputFile.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(OutputFile, OnlyARegularFileOrANewNameOutsideTheDataFolderMayTakeTheOutput) {
    TestSupport::TempDir dir;
    const fs::path data = dir.Path() / "data";
    dir.Write("data/savedata.json", "{}");
    dir.Write("data/shaders/cache.bin", "x");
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
        {dir.Path() / "fifo", "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
        {dir.Path() / "link", "it is a symbolic link"},
        {dir.Path(), "it is a folder"},
        {dir.Path() / "", "names a folder"},
        {dir.Path() / "missing/out.json", "its folder does not exist"},
        {data / "savedata.json", "in the data folder"},
        {data / "settings.json", "in the data folder"},
        {data / "blocktown.lock", "in the data folder"},
        {data / "shaders/report.json", "in the data folder"},
        {dir.Path() / "data/../data/savedata.json", "in the data folder"},
        {dir.Path() / "data-link/savedata.json", "in the data folder"},
    };
    for (const auto& c : cases) {
        const std::string why = Tools::OutputFile::Refusal(c.path, data);
        if (c.says.empty())
            EXPECT_EQ(why, "") << c.path;
        else
            EXPECT_NE(why.find(c.says), std::string::npos)
                << c.path << ": wanted '" << c.says << "', got '" << why << "'";
    }
    // The data folder given by a relative or trailing-slash path is the same folder.
    EXPECT_NE(Tools::OutputFile::Refusal(data / "report.json", data.string() + "/"), "");
}

} // namespace
