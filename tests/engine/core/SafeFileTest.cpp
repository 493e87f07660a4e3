/*
 * Exercises SafeFile on real files in temporary folders: what it refuses to append to, which
 * permissions its files and folders get, and when a link may stand in for a folder. Calls report
 * failure by returning false and filling an error text, so the tests check both the result and the
 * reason given. Permissions are read back from the file system under several umasks.
 */
#include "engine/core/SafeFile.h"
#include "support/TempAssets.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using Engine::SafeFile;
namespace fs = std::filesystem;

namespace {

// Uses lstat, so a link would be reported itself and not its target. The mask keeps the permission
// bits and drops the file type. If the call fails, the test is marked failed and the zeroed struct
// gives 0.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// Sets the umask for one test.
class Umask {
public:
    // umask returns the mask it replaces, which the destructor puts back. The mask belongs to the
    // whole process, so without that it would carry over into later tests.
    explicit Umask(mode_t mask) : m_Saved(::umask(mask)) {}
    ~Umask() { ::umask(m_Saved); }

private:
    mode_t m_Saved;
};

} // namespace

// What lies at a path an append goes to: refused at once, nothing written anywhere else.
TEST(SafeFile, AnAppendRefusesWhatIsNoRegularFileWithoutWaitingOrWritingElsewhere) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& at, const fs::path& outside)> plant;
        const char* says;
    };
    // Kept outside the lambda because a FIFO has a reader only while this descriptor is open, and
    // it must stay open during the append.
    int reader = -1;
    // Opening a FIFO for writing normally waits for a reader; a non-blocking open fails at once
    // with "No such device" instead. With a reader that open succeeds, so the refusal has to come
    // from looking at the file's type.
    const std::vector<Case> cases = {
        {"a FIFO nobody reads",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         "No such device"},
        {"a FIFO someone reads",
         [&reader](const fs::path& at, const fs::path&) {
             ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
             // Non-blocking, since opening the read end would otherwise wait for a writer.
             reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(reader, 0);
         },
         "it is not a regular file"},
        {"a link to a file elsewhere",
         [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); },
         "it is a symbolic link"},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir data;
        TestSupport::TempDir elsewhere;
        const fs::path outside = elsewhere.Write("victim.txt", "untouched");
        const fs::path at = data.Path() / "events.jsonl";
        c.plant(at, outside);
        std::uintmax_t size = 0;
        std::string error;
        EXPECT_FALSE(SafeFile::Append(at, "line\n", size, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The message must also name the path, so that a log line tells which file was refused.
        EXPECT_NE(error.find(at.string()), std::string::npos) << error;
        EXPECT_EQ(TestSupport::ReadText(outside), "untouched");
        if (reader >= 0)
            ::close(reader);
        // Marks the descriptor as closed, so the cases that open none do not close it a second
        // time.
        reader = -1;
    }
}

TEST(SafeFile, FilesArePrivateToThePlayerWhateverTheUmask) {
    // 0 removes no permissions, so the code itself must ask for private ones. 0277 removes even
    // the owner's write bit: a plain 0600 would come out as 0400 and a 0700 folder as 0500, so the
    // modes cannot rest on the creation call alone.
    for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        Umask umask(mask);
        TestSupport::TempDir data;
        std::string error;
        const fs::path folder = data.Path() / "made" / "inside";
        ASSERT_TRUE(SafeFile::MakeFolder(folder, false, error)) << error;
        EXPECT_EQ(ModeOf(data.Path() / "made"), 0700u);
        EXPECT_EQ(ModeOf(folder), 0700u);
        ASSERT_TRUE(SafeFile::Replace(folder / "whole.json", "{}", error)) << error;
        EXPECT_EQ(ModeOf(folder / "whole.json"), 0600u);
        std::uintmax_t size = 0;
        ASSERT_TRUE(SafeFile::Append(folder / "lines.jsonl", "a\n", size, error)) << error;
        ASSERT_TRUE(SafeFile::Append(folder / "lines.jsonl", "bc\n", size, error)) << error;
        // The size reported is that of the whole file after the append: 2 bytes, then 3 more.
        EXPECT_EQ(size, 5u);
        EXPECT_EQ(ModeOf(folder / "lines.jsonl"), 0600u);
    }
}

// A folder the game makes inside another stays inside it: a link in its place is refused unless
// the caller follows links on purpose (the data folder itself, which the player chooses).
TEST(SafeFile, AFolderThatIsALinkIsRefusedUnlessFollowedOnPurpose) {
    TestSupport::TempDir data;
    TestSupport::TempDir elsewhere;
    fs::create_directory_symlink(elsewhere.Path(), data.Path() / "analytics");
    data.Write("plain", "a file");
    std::string error;
    EXPECT_FALSE(SafeFile::MakeFolder(data.Path() / "analytics", false, error));
    EXPECT_NE(error.find("it is a symbolic link"), std::string::npos) << error;
    EXPECT_TRUE(SafeFile::MakeFolder(data.Path() / "analytics", true, error)) << error;
    // Following links does not relax the other rule: what is found there must still be a folder.
    EXPECT_FALSE(SafeFile::MakeFolder(data.Path() / "plain", true, error));
    EXPECT_NE(error.find("it is not a folder"), std::string::npos) << error;
}
