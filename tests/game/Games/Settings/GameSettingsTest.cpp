/*
 * Tests how settings turn into JSON and back, and how the manager loads, keeps, saves and applies
 * them. The fixture points the data path at a temporary folder, and ResetInstance followed by Load
 * stands for a new run of the game. Load uses the file, or moves an unusable one to a numbered
 * broken copy and takes the defaults. Set applies a change and writes the file, unless Load could
 * neither read the old file nor move it away; then changes live in memory only.
 */
#include "Games/Settings/GameSettings.h"
#include "Games/Settings/SettingsManager.h"
#include "Libraries/Devices/Vibration.h"
#include "Libraries/Files/AtomicFile.h"
#include "Libraries/Files/KeptFile.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"
#include "support/Unprivileged.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using Games::Settings::GameSettings;
using Games::Settings::SettingsManager;
using Libraries::Files::KeptFile;
using Quality = GameSettings::GraphicsQuality;
namespace fs = std::filesystem;

namespace {

using TestSupport::ReadText;

void WriteText(const fs::path& path, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on return. Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << text;
}

// Differs from the default in every field, so a field lost in saving or loading cannot go
// unnoticed. The volumes 0.25 and 0.75 are exact in binary and survive the trip through text
// unchanged.
GameSettings Changed() {
    GameSettings s;
    s.sound_effects = false;
    s.sound_effects_volume = 0.25f;
    s.music = false;
    s.music_volume = 0.75f;
    s.vibration = false;
    s.graphics_quality = Quality::Medium;
    return s;
}

class SettingsManagerTest : public TestSupport::WorldTest {
protected:
    SettingsManagerTest() {
        // The path is set before the old instance is dropped, so the manager that the test creates
        // works in the temporary folder.
        Engine::Paths::SetPersistentDataPath(m_Data.Path());
        SettingsManager::ResetInstance();
    }
    ~SettingsManagerTest() override {
        SettingsManager::ResetInstance();
        // The handler is shared by all instances and may capture a test's local variables, so it
        // must not stay set after the test. The vibration switch and the data path are put back
        // for the same reason: they outlive the manager.
        SettingsManager::SetGraphicsQualityHandler({});
        Libraries::Devices::Vibration::SetEnabled(true);
        Engine::Paths::SetPersistentDataPath({});
    }
    fs::path FilePath() const { return m_Data.Path() / "settings.json"; }
    // Index 0 is the newest broken copy; higher indexes are older.
    fs::path BrokenPath(int index = 0) const { return KeptFile::BrokenCopyPath(FilePath().string(), index); }

    TestSupport::TempDir m_Data;
};

} // namespace

TEST(GameSettingsTest, RoundTripKeepsEveryValue) {
    const GameSettings written = Changed();
    GameSettings read;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(GameSettings::FromJson(written.ToJson(), read, warnings, error)) << error;
    EXPECT_EQ(read, written);
    EXPECT_TRUE(warnings.empty());
    // Pins the exact text, including key order. The float volume 0.6 has to appear as 0.6, not as
    // the longer digits it gets when widened to double.
    EXPECT_EQ(GameSettings().ToJson(), R"({"sound_effects":true,"sound_effects_volume":1.0,"music":true,)"
                                       R"("music_volume":0.6,"vibration":true,)"
                                       R"("graphics_quality":"auto"})");
}

TEST(GameSettingsTest, BadTextIsRefusedAndBadValuesKeepTheirDefault) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
        int warnings;
    };
    // Text that is not a JSON object is refused whole, with an error and no warnings. In an
    // accepted object each bad value costs one warning, and null or 1 for a switch counts as bad;
    // unknown keys cost nothing. 1e999 does not fit a double, so it spoils the whole text, while
    // 1.5 is merely out of range. The binary case passes its length because it begins with a zero
    // byte, which would otherwise end the string at once.
    const std::vector<Case> cases = {
        {"empty", "", false, 0},
        {"not JSON", "{sound", false, 0},
        {"binary", std::string("\x00\xff\xfe{", 4), false, 0},
        {"an array", "[1,2]", false, 0},
        {"a number", "1e999", false, 0},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), false, 0},
        {"bad UTF-8 in a string", "{\"graphics_quality\":\"\xc3\x28\"}", false, 0},
        {"a volume beyond any double", R"({"music_volume":1e999})", false, 0},
        {"volume out of range", R"({"music_volume":1.5,"sound_effects_volume":-0.1})", true, 2},
        {"wrong types", R"({"music":"yes","vibration":1,"sound_effects":null,"music_volume":"0.5"})", true,
         4},
        {"unknown quality", R"({"graphics_quality":"ultra"})", true, 1},
        {"quality of the wrong type", R"({"graphics_quality":2})", true, 1},
        {"nested values where plain ones belong", R"({"music":{"on":true},"music_volume":[0.5]})", true, 2},
        {"unknown keys only", R"({"language":"fr"})", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from values that are not the defaults, so finding defaults afterwards proves that
        // FromJson wrote them.
        GameSettings read = Changed();
        std::vector<std::string> warnings;
        std::string error;
        const bool accepted = GameSettings::FromJson(c.text, read, warnings, error);
        EXPECT_EQ(accepted, c.accepted) << error;
        EXPECT_EQ(static_cast<int>(warnings.size()), c.warnings);
        if (accepted)
            EXPECT_EQ(read, GameSettings()) << "every bad or missing value takes its default";
        else
            EXPECT_FALSE(error.empty());
    }
}

TEST(GameSettingsTest, GoodValuesNextToBadOnesAreKept) {
    GameSettings read;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(GameSettings::FromJson(R"({"music":false,"music_volume":7,"graphics_quality":"low"})", read,
                                       warnings, error));
    EXPECT_FALSE(read.music);
    // 7 is out of range, so the volume falls back to its default instead of being clamped to 1.
    EXPECT_FLOAT_EQ(read.music_volume, GameSettings().music_volume);
    EXPECT_EQ(read.graphics_quality, Quality::Low);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("music_volume"), std::string::npos);
}

TEST_F(SettingsManagerTest, MissingFileGivesDefaultsAndWritesNothing) {
    SettingsManager::Instance().Load();
    EXPECT_TRUE(SettingsManager::Instance().IsLoaded());
    EXPECT_EQ(SettingsManager::Instance().Current(), GameSettings());
    // Loading alone creates no file; only a change does.
    EXPECT_FALSE(fs::exists(FilePath()));
}

TEST_F(SettingsManagerTest, ChangesAreSavedAndReadBackInTheNextRun) {
    int changes = 0;
    const Engine::Connection changedConnection =
        SettingsManager::Instance().OnChangedAction().Connect([&](const GameSettings&) { ++changes; });
    SettingsManager::Instance().Load();
    SettingsManager::Instance().Set(Changed());
    SettingsManager::Instance().Set(Changed()); // no change: no event, no write
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ReadText(FilePath()), Changed().ToJson());
    // A save goes through a temporary file beside the target. rfind with position 0 returns 0
    // exactly when the name starts with the prefix, so the loop fails on a leftover temporary.
    const std::string prefix = Libraries::Files::AtomicFile::TemporaryPrefix(FilePath());
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(FilePath()).parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind(prefix, 0), 0u)
            << "a temporary stayed: " << entry.path();

    // A new instance has nothing in memory, so the values checked below must come from the file.
    SettingsManager::ResetInstance();
    SettingsManager::Instance().Load();
    EXPECT_EQ(SettingsManager::Instance().Current(), Changed());
}

// The settings file is read and kept as the save is: whatever lies at its path that is no
// settings record is kept aside whole, the defaults are used, and the next change writes a file.
TEST_F(SettingsManagerTest, WhateverLiesAtTheSettingsPathIsKeptAsideAndDefaultsUsed) {
    const fs::path outside = m_Data.Path() / "elsewhere" / "target.json";
    struct Case {
        const char* name;
        std::function<void()> place;
        bool keptAsText; // the kept copy holds the very bytes
    };
    // Returns a function that writes the text later, when its case runs. The content is captured
    // by value because the argument is gone by then.
    auto text = [this](std::string content) { return [this, content] { WriteText(FilePath(), content); }; };
    // Well-formed JSON with a valid setting, so its size is the only reason to refuse it: the
    // padding alone reaches the limit and the rest goes past it.
    const std::string huge = R"({"music":false,"pad":")" + std::string(KeptFile::MAX_FILE_BYTES, 'x') + "\"}";
    const Case cases[] = {
        {"empty file", text(""), true},
        {"not JSON", text(std::string(50, '{') + "\x01"), true},
        {"binary noise", text(std::string("\xff\xfe\x00{\"", 5)), true},
        {"an array", text("[true]"), true},
        {"a number beyond a double", text(R"({"music_volume":1e999})"), true},
        {"nested 100000 deep", text(std::string(100000, '[') + std::string(100000, ']')), true},
        {"larger than 1 MiB", text(huge), true},
        {"a folder", [this] { m_Data.Write("settings.json/inside", "x"); }, false},
        {"a link to a good file",
         [&] {
             // The target is a good file with music off. If Load followed the link, music would be
             // off instead of at its default.
             m_Data.Write("elsewhere/target.json", R"({"music":false})");
             fs::create_symlink(outside, FilePath());
         },
         false},
        {"a FIFO", [this] { ASSERT_EQ(::mkfifo(FilePath().c_str(), 0644), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the copies of the previous case, so that this one lands at index 0. remove_all
        // deletes a link itself and not its target, which the last check of this test relies on.
        for (int i = 0; i < KeptFile::MAX_BROKEN_COPIES; ++i)
            fs::remove_all(BrokenPath(i));
        fs::remove_all(FilePath());
        c.place();
        // Read as text only where that works: opening a FIFO that has no writer would block the
        // test.
        const std::string before = c.keptAsText ? ReadText(FilePath()) : "";
        SettingsManager::ResetInstance();
        Engine::LogCapture log;
        SettingsManager::Instance().Load();
        EXPECT_EQ(SettingsManager::Instance().Current(), GameSettings());
        // Keeping a file aside is one warning that names the copy's path, not an error, as the
        // manager can go on saving.
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, BrokenPath().string()));
        for (const Engine::LogLine& line : log.Lines())
            EXPECT_LT(line.text.size(), 400u) << "a log line names the fault, it does not dump the file";
        // symlink_status looks at the entry itself, so a kept link counts as a link and its target
        // plays no part.
        ASSERT_TRUE(fs::exists(fs::symlink_status(BrokenPath())));
        if (c.keptAsText) {
            EXPECT_EQ(ReadText(BrokenPath()), before) << "the bad file is kept whole";
        }
        // The bad entry was moved, not copied, which leaves the path free for the next save.
        EXPECT_FALSE(fs::exists(fs::symlink_status(FilePath())));

        SettingsManager::Instance().Set(Changed());
        EXPECT_EQ(ReadText(FilePath()), Changed().ToJson());
        if (c.keptAsText) {
            EXPECT_EQ(ReadText(BrokenPath()), before) << "saving leaves the kept file alone";
        }
    }
    EXPECT_EQ(ReadText(outside), R"({"music":false})")
        << "a link is never followed, its target never written";
}

TEST_F(SettingsManagerTest, BrokenCopiesAreNumberedAndTheOldestIsDroppedPastFive) {
    for (int run = 1; run <= 7; ++run) {
        WriteText(FilePath(), "bad " + std::to_string(run));
        SettingsManager::ResetInstance();
        SettingsManager::Instance().Load();
    }
    // Each run pushes the older copies up by one, so index i holds run 7 - i: "bad 7" at 0, "bad
    // 6" at 1. The earliest runs have fallen off the end.
    for (int i = 0; i < KeptFile::MAX_BROKEN_COPIES; ++i)
        EXPECT_EQ(ReadText(BrokenPath(i)), "bad " + std::to_string(7 - i)) << i;
    EXPECT_FALSE(fs::exists(BrokenPath(KeptFile::MAX_BROKEN_COPIES)));
}

TEST_F(SettingsManagerTest, AFileThatCannotBeKeptAsideIsNeverOverwritten) {
    // The name the oldest copy would move to is a folder with someone's files in it.
    for (int i = 0; i < KeptFile::MAX_BROKEN_COPIES - 1; ++i)
        WriteText(BrokenPath(i), "old");
    // A folder with content cannot be replaced by a rename, so the copies cannot shift up and
    // index 0 never becomes free for the new bad file.
    m_Data.Write(BrokenPath(KeptFile::MAX_BROKEN_COPIES - 1).filename().string() + "/keep.txt", "mine");
    WriteText(FilePath(), "bad");
    Engine::LogCapture log;
    SettingsManager::Instance().Load();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "could not be kept aside"));
    EXPECT_FALSE(SettingsManager::Instance().IsWritable());
    // The manager is no longer writable, so this change reaches Current but not the disk.
    SettingsManager::Instance().Set(Changed());
    EXPECT_EQ(SettingsManager::Instance().Current(), Changed()) << "the change applies in this run";
    EXPECT_EQ(ReadText(FilePath()), "bad");
    EXPECT_EQ(ReadText(BrokenPath(KeptFile::MAX_BROKEN_COPIES - 1) / "keep.txt"), "mine");
}

TEST_F(SettingsManagerTest, AnUnreadableFileIsLeftAloneAndNeverOverwritten) {
    // Permission bits do not stop root. Run as root, the file goes to root with mode 0600 and the
    // check runs without privileges; run as another user, the chown fails and mode 0000 shuts out
    // even the owner.
    WriteText(FilePath(), Changed().ToJson());
    ::chmod(FilePath().c_str(), 0600);
    ::chown(FilePath().c_str(), 0, 0);
    if (::geteuid() != 0)
        ::chmod(FilePath().c_str(), 0000);
    const bool ok = TestSupport::RunUnprivileged(m_Data.Path(), 0777, [this] {
        Engine::LogCapture log;
        SettingsManager::Instance().Load();
        GameSettings quiet;
        quiet.music = false;
        SettingsManager::Instance().Set(quiet);
        // The checks are joined into one bool because that is all that comes back from the helper.
        // An unreadable file is an error and is not moved aside, unlike one with bad content.
        return log.Count(Engine::LogLevel::Error) == 1 && log.Count(Engine::LogLevel::Warning) == 0 &&
               log.Contains(Engine::LogLevel::Error, "cannot be read") &&
               !SettingsManager::Instance().IsWritable() && SettingsManager::Instance().Current() == quiet &&
               !fs::exists(BrokenPath());
    });
    EXPECT_TRUE(ok) << "one error, the settings in memory, nothing written";
    ::chmod(FilePath().c_str(), 0600);
    EXPECT_EQ(ReadText(FilePath()), Changed().ToJson()) << "the file is left as it was";
}

TEST_F(SettingsManagerTest, LeftoverTemporariesAreRemovedAtStart) {
    WriteText(FilePath(), Changed().ToJson());
    const std::string prefix = Libraries::Files::AtomicFile::TemporaryPrefix(FilePath());
    // A save cut off midway: if this text were taken for the settings, the values checked below
    // would not match.
    m_Data.Write(prefix + "4242-7", R"({"music":fa)");
    m_Data.Write(Libraries::Files::AtomicFile::TemporaryPrefix(BrokenPath()) + "4242-8", "x");
    m_Data.Write(prefix + "folder/inside", "x");
    Engine::LogCapture log;
    SettingsManager::Instance().Load();
    // The two files count, one beside the settings and one beside the broken copy; the folder with
    // the same prefix does not.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "removed 2"));
    EXPECT_EQ(SettingsManager::Instance().Current(), Changed());
    EXPECT_FALSE(fs::exists(m_Data.Path() / (prefix + "4242-7")));
    EXPECT_TRUE(fs::exists(m_Data.Path() / (prefix + "folder") / "inside")) << "a folder is never removed";
}

TEST_F(SettingsManagerTest, AFailingWriteIsReportedOnceUntilAWriteWorksAgain) {
    SettingsManager::Instance().Load();
    // Placed after Load on purpose. Had it been there before, Load would have moved the folder
    // aside and the writes would succeed.
    m_Data.Write("settings.json/inside", "x"); // the rename over a folder with content fails
    Engine::LogCapture log;
    GameSettings s;
    for (int i = 0; i < 10; ++i) {
        // Gives 0, 0.05 and so on up to 0.45, none equal to the one before or to the default 0.6,
        // because Set skips the write when nothing has changed.
        s.music_volume = 0.05f * static_cast<float>(i);
        SettingsManager::Instance().Set(s);
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1) << "ten failed writes, one line";
    // An explicit Save tells its caller about the failure through the result, but adds no second
    // line to the log.
    EXPECT_FALSE(SettingsManager::Instance().Save());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    fs::remove_all(FilePath());
    // Another change, so that Set really writes now that the path is free.
    s.music = false;
    SettingsManager::Instance().Set(s);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "written again"));
    EXPECT_EQ(ReadText(FilePath()), s.ToJson());
}

TEST_F(SettingsManagerTest, FileWithBadValuesStaysAndItsGoodValuesCount) {
    WriteText(FilePath(), R"({"vibration":false,"music_volume":"loud"})");
    SettingsManager::Instance().Load();
    EXPECT_FALSE(SettingsManager::Instance().Current().vibration);
    EXPECT_FLOAT_EQ(SettingsManager::Instance().Current().music_volume, GameSettings().music_volume);
    // One bad value does not make the file broken: it stays in place, and only that value falls
    // back to its default.
    EXPECT_TRUE(fs::exists(FilePath()));
    EXPECT_FALSE(fs::exists(BrokenPath()));
}

TEST_F(SettingsManagerTest, ApplyReachesVibrationAndTheGraphicsSeam) {
    std::vector<Quality> applied;
    // Without a handler there are no tiers to offer.
    EXPECT_FALSE(SettingsManager::HasGraphicsTiers());
    // A renderer on which everything above low is slow.
    SettingsManager::SetGraphicsQualityHandler([&](Quality q) {
        applied.push_back(q);
        // The handler's result says whether the chosen quality is slow, and IsGraphicsQualitySlow
        // reports it: true for Medium, false for Low.
        return q != Quality::Low;
    });
    EXPECT_TRUE(SettingsManager::HasGraphicsTiers());
    SettingsManager::Instance().Load();
    SettingsManager::Instance().Set(Changed());
    EXPECT_FALSE(Libraries::Devices::Vibration::IsEnabled());
    // Set to zero first, so that the count below covers only the next call. A request made while
    // vibration is off is not counted.
    Libraries::Devices::Vibration::ResetRequests();
    Libraries::Devices::Vibration::Vibrate(20);
    EXPECT_EQ(Libraries::Devices::Vibration::RequestCount(), 0);
    // Guards back(), which is undefined on an empty vector. Only the last call is compared, so it
    // does not matter whether Load called the handler too.
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back(), Quality::Medium);
    EXPECT_TRUE(SettingsManager::Instance().IsGraphicsQualitySlow());
    GameSettings low = Changed();
    low.graphics_quality = Quality::Low;
    SettingsManager::Instance().Set(low);
    EXPECT_FALSE(SettingsManager::Instance().IsGraphicsQualitySlow());
}
