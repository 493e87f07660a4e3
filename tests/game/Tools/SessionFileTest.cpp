// The session reader takes any bytes: a good file reads back as written, everything else is one
// clear error line naming the file and line, never a crash.
#include "Tools/SessionFile.h"

#include <gtest/gtest.h>

namespace {

using Tools::SessionFile;

std::string Header() {
    SessionFile::Header h;
    h.version = SessionFile::PROGRAM_VERSION;
    h.seed = 7;
    h.assets = "abc";
    h.save = "{\"clear_count\":1}";
    return SessionFile::HeaderLine(h).dump() + "\n";
}

TEST(SessionFile, ReadsBackWhatWasWritten) {
    Engine::Touch t;
    t.fingerId = 0;
    t.phase = Engine::TouchPhase::Moved;
    // These fractions are exact in binary, so the position can be compared for equality after its
    // trip through text.
    t.position = {360.25f, 200.5f};
    t.deltaPosition = {1.0f, -2.0f};
    // Frames are numbered from 0 and the end line carries their count: frames 0 and 1, then 2.
    std::string text = Header() + SessionFile::FrameLine(0, {}, "d0").dump() + "\n" +
                       SessionFile::FrameLine(1, {t}, "d1").dump() + "\n" +
                       SessionFile::EndLine(2, {{"frames", 2}}).dump() + "\n";
    SessionFile s;
    std::string error;
    ASSERT_TRUE(SessionFile::Parse(text, "s.jsonl", s, error)) << error;
    EXPECT_EQ(s.header.seed, 7u);
    EXPECT_EQ(*s.header.save, "{\"clear_count\":1}");
    ASSERT_EQ(s.frames.size(), 2u);
    // The size checks are ASSERTs because the lines below index into the vectors.
    ASSERT_EQ(s.frames[1].touches.size(), 1u);
    EXPECT_EQ(s.frames[1].touches[0].phase, Engine::TouchPhase::Moved);
    EXPECT_EQ(s.frames[1].touches[0].position.x, 360.25f);
    EXPECT_EQ(s.frames[1].stage, "d1");
    ASSERT_TRUE(s.report);
    EXPECT_EQ((*s.report)["frames"], 2);
}

TEST(SessionFile, HostileBytesGiveOneErrorLine) {
    // The brackets balance, so the text is valid JSON and only its depth of 100000 can be the
    // reason for the refusal.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Cases that begin with Header() have a valid first line, so the error must come from what
    // follows. The two huge frame numbers take different paths: 18446744073709551615 is the
    // largest unsigned 64-bit value and fails the range check, while 99999999999999999999 does not
    // fit and is refused as not whole. The last case counts 0 frames correctly, so only the extra
    // line is wrong.
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {"", "empty"},
        {"\x01\x02garbage\xff", "line 1: not JSON"},
        {"[1,2]", "line 1: not a JSON object"},
        {"{\"x\":1}", "not a session header"},
        {deep, "nested deeper"},
        {"{\"session\": 99}", "session format 99"},
        {"{\"session\": 1, \"version\": \"0.1\", \"seed\": -1}", "\"seed\""},
        {"{\"session\": 1, \"version\": \"0.1\", \"seed\": 1e999}", "not JSON"},
        {"{\"session\": 1, \"version\": 3, \"seed\": 1}", "\"version\" must be a string"},
        {Header() + "{\"f\": 1, \"t\": [], \"s\": \"d\"}", "line 2: frame 1 where frame 0 was due"},
        {Header() + "{\"f\": 0, \"t\": [[0, 9, 1, 1, 0, 0]], \"s\": \"d\"}", "phase 0 to 4"},
        {Header() + "{\"f\": 0, \"t\": [[0, 1, 1e300, 1, 0, 0]], \"s\": \"d\"}", "within the screen"},
        {Header() + "{\"f\": 0, \"t\": [[0, 1, \"a\", 1, 0, 0]], \"s\": \"d\"}", "within the screen"},
        {Header() + "{\"f\": 0, \"t\": {}, \"s\": \"d\"}", "\"t\" must be an array"},
        {Header() + "{\"f\": 99999999999999999999, \"t\": [], \"s\": \"d\"}", "\"f\" must be a whole number"},
        {Header() + "{\"f\": 18446744073709551615, \"t\": [], \"s\": \"d\"}", "\"f\" must lie between"},
        {Header() + "{\"end\": {\"frames\": 3, \"report\": {}}}", "the end line counts 3 frames"},
        {Header() + "{\"end\": {\"frames\": 0, \"report\": {}}}\n{\"f\": 0}", "a line after the end line"},
    };
    for (const auto& c : cases) {
        // Fresh objects for each case, so a message left by an earlier one cannot satisfy the
        // checks.
        SessionFile s;
        std::string error;
        EXPECT_FALSE(SessionFile::Parse(c.text, "bad.jsonl", s, error)) << c.says;
        EXPECT_NE(error.find("bad.jsonl"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << "wanted '" << c.says << "', got: " << error;
    }
}

// Goes through Read, which reports a file it cannot find the same way Parse reports bad text:
// false and a message.
TEST(SessionFile, MissingFileIsAnErrorLine) {
    SessionFile s;
    std::string error;
    EXPECT_FALSE(SessionFile::Read("/nonexistent/session.jsonl", s, error));
    EXPECT_NE(error.find("no recorded session there"), std::string::npos);
}

} // namespace
