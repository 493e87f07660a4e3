// The session reader takes any bytes: a good file reads back as written, everything else is one
// clear error line naming the file and line, never a crash nor a hang, whatever lies at the path.
#include "Tools/SessionFile.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Tools::SessionFile;

// A header the reader accepts, used as the first line of the cases below. The line break belongs
// to it: without one the reader would treat the line as cut short. The save is JSON inside a
// string, so its quotes are escaped on writing.
std::string Header() {
    SessionFile::Header h;
    h.version = SessionFile::PROGRAM_VERSION;
    h.seed = 7;
    h.assets = "abc";
    h.panel = 1;
    h.save = "{\"clear_count\":1}";
    return SessionFile::HeaderLine(h).dump() + "\n";
}

// Zero or a negative count gives an empty string.
std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(SessionFile, ReadsBackWhatWasWritten) {
    Engine::Touch t;
    t.fingerId = 0;
    t.phase = Engine::TouchPhase::Moved;
    // Both coordinates are exact binary fractions, so they can come back from text and still be
    // compared without a tolerance.
    t.position = {360.25f, 200.5f};
    t.deltaPosition = {1.0f, -2.0f};
    // The quiet frame sets only its stage. Its other fields must read back as their defaults,
    // while the busy one fills each field that is checked.
    SessionFile::Frame quiet, busy;
    quiet.stage = "d0";
    busy.touches = {t};
    busy.back = true;
    busy.keys = {"Return", "Pad a"};
    busy.step = Engine::NavigationMove::Left;
    busy.confirm = true;
    busy.stage = "d1";
    // Frames are numbered from 0 without gaps, and the end line's count must equal the number of
    // frames before it; here 0, 1 and then 2.
    std::string text = Header() + SessionFile::FrameLine(0, quiet).dump() + "\n" +
                       SessionFile::FrameLine(1, busy).dump() + "\n" +
                       SessionFile::EndLine(2, {{"frames", 2}}).dump() + "\n";
    SessionFile s;
    std::string error;
    ASSERT_TRUE(SessionFile::Parse(text, "s.jsonl", s, error)) << error;
    EXPECT_EQ(s.header.seed, 7u);
    EXPECT_EQ(s.header.panel, 1);
    EXPECT_EQ(*s.header.save, "{\"clear_count\":1}");
    // Fatal, because the lines below index into the frames.
    ASSERT_EQ(s.frames.size(), 2u);
    ASSERT_EQ(s.frames[1].touches.size(), 1u);
    EXPECT_EQ(s.frames[1].touches[0].phase, Engine::TouchPhase::Moved);
    EXPECT_EQ(s.frames[1].touches[0].position.x, 360.25f);
    EXPECT_EQ(s.frames[1].stage, "d1");
    EXPECT_FALSE(s.frames[0].back);
    EXPECT_TRUE(s.frames[0].keys.empty());
    EXPECT_TRUE(s.frames[1].back);
    EXPECT_EQ(s.frames[1].keys, (std::vector<std::string>{"Return", "Pad a"}));
    EXPECT_EQ(s.frames[0].step, Engine::NavigationMove::None);
    EXPECT_FALSE(s.frames[0].confirm);
    EXPECT_EQ(s.frames[1].step, Engine::NavigationMove::Left);
    EXPECT_TRUE(s.frames[1].confirm);
    ASSERT_TRUE(s.report);
    EXPECT_EQ((*s.report)["frames"], 2);
    // Zero means that no line was dropped.
    EXPECT_EQ(s.cutLine, 0);
}

TEST(SessionFile, HostileBytesGiveOneErrorLine) {
    // Balanced brackets, so only the depth is wrong. The reader must stop at its own limit, as a
    // parser that recursed once per level could run out of stack here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const struct {
        std::string text;
        // A part of the expected message, enough to tell which check refused the text.
        std::string says;
    } cases[] = {
        {"", "empty"},
        {"\x01\x02garbage\xff", "line 1: not JSON"},
        {"[1,2]", "line 1: not a JSON object"},
        {"{\"x\":1}", "not a session header"},
        {deep, "nested deeper"},
        {"{\"session\": 99}", "session format 99"},
        {"{\"session\": 0}", "session format 0"},
        {"{\"session\": 2, \"version\": \"0.1\", \"seed\": 1, \"assets\": \"a\", \"frame_rate\": 60, "
         "\"width\": "
         "720, \"height\": 1280, \"scene\": 0, \"panel\": 3}",
         "\"panel\" must lie between 0 and 2"},
        {"{\"session\": 1, \"version\": \"0.1\", \"seed\": -1}", "\"seed\""},
        {"{\"session\": 1, \"version\": \"0.1\", \"seed\": 1e999}", "not JSON"},
        {"{\"session\": 1, \"version\": 3, \"seed\": 1}", "\"version\" must be a string"},
        {Header() + "{\"f\": 1, \"t\": [], \"s\": \"d\"}", "line 2: frame 1 where frame 0 was due"},
        {Header() + "{\"f\": 0, \"t\": [[0, 9, 1, 1, 0, 0]], \"s\": \"d\"}", "phase 0 to 4"},
        {Header() + "{\"f\": 0, \"t\": [[0, 1, 1e300, 1, 0, 0]], \"s\": \"d\"}", "within the screen"},
        {Header() + "{\"f\": 0, \"t\": [[0, 1, \"a\", 1, 0, 0]], \"s\": \"d\"}", "within the screen"},
        {Header() + "{\"f\": 0, \"t\": {}, \"s\": \"d\"}", "\"t\" must be an array"},
        {Header() + "{\"f\": 0, \"t\": [], \"b\": 2, \"s\": \"d\"}", "\"b\" must be 0 or 1"},
        {Header() + "{\"f\": 0, \"t\": [], \"b\": true, \"s\": \"d\"}", "\"b\" must be 0 or 1"},
        {Header() + "{\"f\": 0, \"t\": [], \"k\": \"F5\", \"s\": \"d\"}", "\"k\" must be an array"},
        {Header() + "{\"f\": 0, \"t\": [], \"n\": 0, \"s\": \"d\"}", "\"n\" must be a step from 1 to 4"},
        {Header() + "{\"f\": 0, \"t\": [], \"n\": 5, \"s\": \"d\"}", "\"n\" must be a step from 1 to 4"},
        {Header() + "{\"f\": 0, \"t\": [], \"c\": true, \"s\": \"d\"}", "\"c\" must be 0 or 1"},
        {Header() + "{\"f\": 0, \"t\": [], \"k\": [1], \"s\": \"d\"}", "a key name must be"},
        {Header() + "{\"f\": 0, \"t\": [], \"k\": [\"\"], \"s\": \"d\"}", "a key name must be"},
        {Header() + "{\"f\": 0, \"t\": [], \"k\": [\"" + std::string(65, 'x') + "\"], \"s\": \"d\"}",
         "a key name must be"},
        {Header() + "{\"f\": 0, \"t\": [], \"k\": [\"a\"" + Repeated(",\"a\"", 16) + "], \"s\": \"d\"}",
         "at most 16 key names"},
        {Header() + "{\"f\": 99999999999999999999, \"t\": [], \"s\": \"d\"}", "\"f\" must be a whole number"},
        {Header() + "{\"f\": 18446744073709551615, \"t\": [], \"s\": \"d\"}", "\"f\" must lie between"},
        {Header() + "{\"end\": {\"frames\": 3, \"report\": {}}}", "the end line counts 3 frames"},
        {Header() + "{\"end\": {\"frames\": 0, \"report\": {}}}\n{\"f\": 0}", "a line after the end line"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by the one before cannot satisfy the checks.
        SessionFile s;
        std::string error;
        // Each case's bad line is whole: a line cut short is another case (below).
        EXPECT_FALSE(SessionFile::Parse(c.text + "\n", "bad.jsonl", s, error)) << c.says;
        // The name passed to Parse is only a label for the message; no such file is opened.
        EXPECT_NE(error.find("bad.jsonl"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << "wanted '" << c.says << "', got: " << error;
    }
}

TEST(SessionFile, ALastLineCutShortIsDroppedWholeAndNamed) {
    // The braces fill touches, back, keys and stage in that order; step and confirm keep their
    // defaults.
    const std::string frame0 = SessionFile::FrameLine(0, {{}, false, {}, "d0"}).dump() + "\n";
    const std::string frame1 = SessionFile::FrameLine(1, {{}, true, {"F5"}, "d1"}).dump();
    const std::string end = SessionFile::EndLine(2, {{"frames", 2}}).dump();
    const struct {
        std::string text;
        size_t frames;
        bool report;
        long long cutLine;
    } cases[] = {
        {Header() + frame0 + frame1.substr(0, frame1.size() / 2), 1, false, 3},
        // Whole JSON, but its line break never came: it may have been cut right there.
        {Header() + frame0 + frame1, 1, false, 3},
        {Header() + frame0 + frame1 + "\n" + end.substr(0, 10), 2, false, 4},
        {Header() + frame0 + frame1 + "\n" + end + "\n", 2, true, 0},
        {Header() + frame0 + "  \t", 1, false, 0},
    };
    for (const auto& c : cases) {
        SessionFile s;
        std::string error;
        // A cut last line is no failure: Parse succeeds with what came before it, and cutLine
        // tells the caller what was lost.
        ASSERT_TRUE(SessionFile::Parse(c.text, "cut.jsonl", s, error)) << error;
        EXPECT_EQ(s.frames.size(), c.frames) << c.text;
        EXPECT_EQ(s.report.has_value(), c.report) << c.text;
        EXPECT_EQ(s.cutLine, c.cutLine) << c.text;
    }
    SessionFile s;
    std::string error;
    // With the header itself cut there is nothing before it to keep, so this is the one cut that
    // fails.
    EXPECT_FALSE(SessionFile::Parse(Header().substr(0, 20), "cut.jsonl", s, error));
    EXPECT_NE(error.find("cut.jsonl: line 1: the header is cut short"), std::string::npos) << error;
}

TEST(SessionFile, WhateverLiesAtThePathIsOneErrorLineAndNeverHangs) {
    TestSupport::TempDir dir;
    // A header alone, with no frames and no end line, is already a readable session.
    const std::string good = dir.Write("good.jsonl", Header()).string();
    const std::string fifo = (dir.Path() / "fifo").string();
    // Nobody writes to this FIFO, so a plain blocking open for reading would wait forever. The
    // kind of file has to be known before that.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string zero = (dir.Path() / "zero").string();
    // Reading through this link would never reach an end.
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const std::string link = (dir.Path() / "link").string();
    // The target is a good session, so the refusal must rest on the link itself and not on what it
    // points at.
    ASSERT_EQ(::symlink(good.c_str(), link.c_str()), 0);
    const std::string huge = (dir.Path() / "huge").string();
    // Growing an empty file by truncate gives it a size one byte over the limit without writing
    // its contents, so the test stays quick.
    ASSERT_EQ(::truncate(dir.Write("huge", "").c_str(), SessionFile::MAX_BYTES + 1), 0);
    const struct {
        std::string path;
        std::string says; // empty: read
    } cases[] = {
        {good, ""},
        {"/nonexistent/session.jsonl", "no recorded session there"},
        {dir.Path().string(), "it is a folder"},
        {fifo, "it is not a regular file"},
        {zero, "it is a symbolic link"},
        {link, "it is a symbolic link"},
        {"/dev/null", "it is not a regular file"},
        {huge, "more than the 536870912 it may have"},
    };
    for (const auto& c : cases) {
        SessionFile s;
        std::string error;
        // Read must succeed exactly where no message is expected.
        EXPECT_EQ(SessionFile::Read(c.path, s, error), c.says.empty()) << c.path << ": " << error;
        // A file that was read has no message to look into.
        if (c.says.empty())
            continue;
        // Here the message must carry the path as it was given, since that is what Read was asked
        // to open.
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << "wanted '" << c.says << "', got: " << error;
    }
}

} // namespace
