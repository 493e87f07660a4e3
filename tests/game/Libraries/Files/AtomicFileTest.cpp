// The atomic replace, whole and piece by piece: the file changes only at the rename, and whatever
// lay at the path (a link, a FIFO) is replaced, never written through.
#include "Libraries/Files/AtomicFile.h"
#include "support/TempAssets.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Libraries::Files::AtomicFile;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t Entries(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFileWriter, PiecesAppearOnlyAtCommitAndADroppedWriterLeavesTheOldFile) {
    TestSupport::TempDir dir;
    const fs::path file = dir.Write("session.jsonl", "old");
    std::string error;
    {
        AtomicFile::Writer writer;
        ASSERT_TRUE(writer.Open(file, error)) << error;
        EXPECT_TRUE(writer.Append("a\n"));
        EXPECT_EQ(ReadText(file), "old");
        EXPECT_EQ(Entries(dir.Path()), 2u); // the file and its temporary
    }
    EXPECT_EQ(ReadText(file), "old");
    EXPECT_EQ(Entries(dir.Path()), 1u);

    AtomicFile::Writer writer;
    ASSERT_TRUE(writer.Open(file, error)) << error;
    writer.Append("a\n");
    writer.Append("b\n");
    EXPECT_EQ(ReadText(file), "old");
    ASSERT_TRUE(writer.Commit(error)) << error;
    EXPECT_EQ(ReadText(file), "a\nb\n");
    EXPECT_EQ(Entries(dir.Path()), 1u);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.Commit(error));
}

TEST(AtomicFileWriter, WhatLiesAtThePathIsReplacedNeverWrittenThrough) {
    TestSupport::TempDir dir;
    const fs::path target = dir.Write("target", "kept");
    const fs::path link = dir.Path() / "link", fifo = dir.Path() / "fifo";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string error;
    for (const fs::path& p : {link, fifo}) {
        ASSERT_TRUE(AtomicFile::Write(p, "new", error)) << p << ": " << error;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p))) << p;
        EXPECT_EQ(ReadText(p), "new");
    }
    EXPECT_EQ(ReadText(target), "kept");
    // A folder in the way is left as it is, and so is everything else.
    fs::create_directory(dir.Path() / "folder");
    EXPECT_FALSE(AtomicFile::Write(dir.Path() / "folder", "new", error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir.Path() / "folder"));
    EXPECT_EQ(Entries(dir.Path()), 4u);
}

} // namespace
