/*
 * Checks the game settings at two levels: their conversion to and from JSON text, and the manager
 * that loads, applies and stores them. The conversion separates text that is refused as a whole
 * from single bad values, which are replaced by their default with a warning. The manager works on
 * one file in a temporary folder, and dropping its instance stands in for a restart of the game.
 * The path, the instance, the graphics handler and the vibration switch are shared by the whole
 * process, so the fixture puts them back after each test.
 */
#include "Games/Settings/GameSettings.h"
#include "Games/Settings/SettingsManager.h"
#include "Libraries/Devices/Vibration.h"
#include "Libraries/Files/AtomicFile.h"
#include "engine/platform/Paths.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using Games::Settings::GameSettings;
using Games::Settings::SettingsManager;
using Quality = GameSettings::GraphicsQuality;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, so a comparison is exact on any platform. A file that
// cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    // The stream is a temporary and closes at the end of the statement, so the text is completely
    // written before a following Load().
    std::ofstream(path, std::ios::binary) << text;
}

// Each field differs from its default, so one that is lost in writing, reading or applying shows
// up in a comparison. The volumes 0.25 and 0.75 have exact binary forms and survive the trip
// through text unchanged.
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
    // Each test gets an empty folder of its own and a manager that has loaded nothing yet.
    SettingsManagerTest() {
        Engine::Paths::SetPersistentDataPath(m_Data.Path());
        SettingsManager::ResetInstance();
    }
    // This body runs before m_Data is destroyed, so the folder still exists while the manager is
    // dropped. The handler has to be cleared because a test may install one that refers to its own
    // local variables.
    ~SettingsManagerTest() override {
        SettingsManager::ResetInstance();
        SettingsManager::SetGraphicsQualityHandler({});
        Libraries::Devices::Vibration::SetEnabled(true);
        Engine::Paths::SetPersistentDataPath({});
    }
    fs::path FilePath() const { return m_Data.Path() / "settings.json"; }
    fs::path BrokenPath() const { return m_Data.Path() / "settings.json.broken"; }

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
    // Compares the exact text, which fixes the order of the keys and the short form of numbers:
    // 0.6 has no exact binary form but must not appear with a tail of digits.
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
    // The binary row passes its length because the text starts with a zero byte, which would
    // otherwise end it. The row that is too big is well-formed JSON of 5014 bytes and is refused
    // for its size. A volume of 1e999 fails the whole text since no double can hold it, while 1.5
    // is a readable number out of range and costs just a warning. Unknown and missing keys give no
    // warning.
    const std::vector<Case> cases = {
        {"empty", "", false, 0},
        {"not JSON", "{sound", false, 0},
        {"binary", std::string("\x00\xff\xfe{", 4), false, 0},
        {"an array", "[1,2]", false, 0},
        {"a number", "1e999", false, 0},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), false, 0},
        {"too big", "{\"music\":true" + std::string(5000, ' ') + "}", false, 0},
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
        // Starting from values other than the defaults proves that an accepted text resets the
        // fields it does not mention or gets wrong, rather than leaving the old values in place.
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

// One bad value does not spoil its neighbours: 7 is out of range and falls back to the default,
// and the single warning names the key concerned.
TEST(GameSettingsTest, GoodValuesNextToBadOnesAreKept) {
    GameSettings read;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(GameSettings::FromJson(R"({"music":false,"music_volume":7,"graphics_quality":"low"})", read,
                                       warnings, error));
    EXPECT_FALSE(read.music);
    EXPECT_FLOAT_EQ(read.music_volume, GameSettings().music_volume);
    EXPECT_EQ(read.graphics_quality, Quality::Low);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("music_volume"), std::string::npos);
}

// A missing file is a normal first start: the manager counts as loaded, and loading alone creates
// no file.
TEST_F(SettingsManagerTest, MissingFileGivesDefaultsAndWritesNothing) {
    SettingsManager::Instance().Load();
    EXPECT_TRUE(SettingsManager::Instance().IsLoaded());
    EXPECT_EQ(SettingsManager::Instance().Current(), GameSettings());
    EXPECT_FALSE(fs::exists(FilePath()));
}

TEST_F(SettingsManagerTest, ChangesAreSavedAndReadBackInTheNextRun) {
    int changes = 0;
    // Registered before Load(), so the count of 1 also shows that loading from a missing file
    // raises no change event.
    SettingsManager::Instance().OnChangedAction().Add([&](const GameSettings&) { ++changes; });
    SettingsManager::Instance().Load();
    SettingsManager::Instance().Set(Changed());
    SettingsManager::Instance().Set(Changed()); // no change: no event, no write
    EXPECT_EQ(changes, 1);
    // Set() has stored the file by the time it returns; no separate save is needed.
    EXPECT_EQ(ReadText(FilePath()), Changed().ToJson());
    // Temporary names start with this prefix. The rfind with position 0 tests only the start of a
    // name, and any result but 0 means that the entry is not a leftover.
    const std::string prefix = Libraries::Files::AtomicFile::TemporaryPrefix(FilePath());
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(FilePath()).parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind(prefix, 0), 0u)
            << "a temporary stayed: " << entry.path();

    // The new instance knows nothing of the old values, so what it reports must come from the
    // file.
    SettingsManager::ResetInstance();
    SettingsManager::Instance().Load();
    EXPECT_EQ(SettingsManager::Instance().Current(), Changed());
}

TEST_F(SettingsManagerTest, BrokenFileIsKeptAsideAndDefaultsUsed) {
    // Fifty opening braces and a control character cannot be parsed. The same bytes must turn up
    // in the file kept aside, and the original name must be free again.
    const std::string broken = std::string(50, '{') + "\x01";
    WriteText(FilePath(), broken);
    SettingsManager::Instance().Load();
    EXPECT_EQ(SettingsManager::Instance().Current(), GameSettings());
    EXPECT_FALSE(fs::exists(FilePath()));
    EXPECT_EQ(ReadText(BrokenPath()), broken);

    // A folder where the file belongs is moved aside as well.
    fs::create_directory(FilePath());
    // The name for broken files is already taken by the first one, so this move has to replace a
    // file with a folder.
    SettingsManager::Instance().Load();
    EXPECT_TRUE(fs::is_directory(BrokenPath()));
    EXPECT_EQ(SettingsManager::Instance().Current(), GameSettings());
}

// A wrong type in one value does not make the file broken: it stays in place, and the valid
// vibration setting is used.
TEST_F(SettingsManagerTest, FileWithBadValuesStaysAndItsGoodValuesCount) {
    WriteText(FilePath(), R"({"vibration":false,"music_volume":"loud"})");
    SettingsManager::Instance().Load();
    EXPECT_FALSE(SettingsManager::Instance().Current().vibration);
    EXPECT_FLOAT_EQ(SettingsManager::Instance().Current().music_volume, GameSettings().music_volume);
    EXPECT_TRUE(fs::exists(FilePath()));
    EXPECT_FALSE(fs::exists(BrokenPath()));
}

TEST_F(SettingsManagerTest, ApplyReachesVibrationAndTheGraphicsSeam) {
    std::vector<Quality> applied;
    // Holds only while no handler is installed, which is why the fixture clears it after each
    // test.
    EXPECT_FALSE(SettingsManager::HasGraphicsTiers());
    SettingsManager::SetGraphicsQualityHandler([&](Quality q) { applied.push_back(q); });
    EXPECT_TRUE(SettingsManager::HasGraphicsTiers());
    SettingsManager::Instance().Load();
    SettingsManager::Instance().Set(Changed());
    EXPECT_FALSE(Libraries::Devices::Vibration::IsEnabled());
    // The counter is cleared after the settings are applied, so a count of 0 means that the
    // request just below was dropped because vibration is off.
    Libraries::Devices::Vibration::ResetRequests();
    Libraries::Devices::Vibration::Vibrate(20);
    EXPECT_EQ(Libraries::Devices::Vibration::RequestCount(), 0);
    // Asserted because back() on an empty vector is undefined. Only the last value is compared, as
    // loading may pass on a quality of its own before Set() does.
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back(), Quality::Medium);
}
