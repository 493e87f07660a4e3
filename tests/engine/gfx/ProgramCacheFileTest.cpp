/*
 * Encodes a small program into file bytes and checks that decoding returns the same format and
 * binary under the same key. The failing cases start from those good bytes and spoil one property
 * at a time, so each reaches a particular check in the decoder. A refusal must give its exact
 * reason and leave the output binary empty.
 */
#include "engine/gfx/ProgramCacheFile.h"

#include <functional>
#include <gtest/gtest.h>

using Engine::ProgramCacheFile;

namespace {

const uint64_t KEY = 0x1234567890abcdefull;

std::string GoodFile() {
    ProgramCacheFile::Program program;
    program.format = 0x8e7f;
    program.binary = {'b', 'i', 'n', 'a', 'r', 'y'};
    return ProgramCacheFile::Encode(KEY, program);
}

} // namespace

TEST(ProgramCacheFile, AFileReadsBackTheProgramItKeeps) {
    ProgramCacheFile::Program program;
    std::string reason;
    ASSERT_TRUE(ProgramCacheFile::Decode(GoodFile(), KEY, program, reason)) << reason;
    EXPECT_EQ(program.format, 0x8e7fu);
    EXPECT_EQ(std::string(program.binary.begin(), program.binary.end()), "binary");
}

// Every way a file can go bad is refused with its reason; the driver never sees the bytes.
TEST(ProgramCacheFile, BadBytesAreRefusedWithTheirReason) {
    struct Case {
        const char* reason;
        std::function<std::string()> bytes;
        uint64_t key = KEY;
    };
    // Each entry builds its bytes when called, and its key defaults to the one used for encoding.
    // Passing KEY + 1 with an unspoiled file makes the key the one thing that differs.
    const Case cases[] = {
        {"too short", [] { return std::string(); }},
        {"too short", [] { return GoodFile().substr(0, 20); }},
        {"not a program file",
         [] {
             std::string f = GoodFile();
             f[0] = 'X';
             return f;
         }},
        {"built from other sources or by another driver", [] { return GoodFile(); }, KEY + 1},
        {"bad length",
         [] {
             std::string f = GoodFile();
             // Replaces the four length bytes at offset 28 without changing the file's size. Zero
             // and all ones are both refused as lengths before being compared with the file.
             f.replace(28, 4, std::string(4, '\0'));
             return f;
         }},
        {"bad length",
         [] {
             std::string f = GoodFile();
             f.replace(28, 4, std::string(4, '\xff'));
             return f;
         }},
        {"length does not match the file", [] { return GoodFile() + "more"; }},
        {"length does not match the file", [] { return GoodFile().substr(0, GoodFile().size() - 1); }},
        {"checksum mismatch",
         [] {
             std::string f = GoodFile();
             // Changing the last byte of the binary keeps the length right, which leaves the
             // checksum to catch it.
             f.back() = 'X';
             return f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ProgramCacheFile::Program program;
        std::string reason;
        EXPECT_FALSE(ProgramCacheFile::Decode(c.bytes(), c.key, program, reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(program.binary.empty());
    }
}
