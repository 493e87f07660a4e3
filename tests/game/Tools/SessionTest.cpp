// Recording and replaying around the frame loop: every input the run reads goes into the file and
// comes back out of it, the save is read safely into the header, and a replay's save goes only
// where it may.
#include "Tools/Session.h"
#include "Games/Scenes/MainGame/UIs/GameMenuUI.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Paths.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Tools::Session;
using Tools::SessionFile;

// Reads in binary so the bytes compare exactly. A file that cannot be opened gives an empty
// string, not an exception.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Counts direct entries, files and folders alike, without going into subfolders.
size_t Entries(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Points the static data path at a folder inside a temporary directory for the length of each
// test, so CurrentHeader looks for its save there and not in the machine's real data.
class SessionTest : public TestSupport::WorldTest {
protected:
    // The old path is taken in the initialiser list, before the body overwrites it, and the
    // destructor puts it back for whichever test follows.
    SessionTest() : m_OldData(Engine::Paths::PersistentDataPath()) {
        Engine::Paths::SetPersistentDataPath(m_Dir.Path() / "data");
        fs::create_directories(m_Dir.Path() / "data");
    }
    ~SessionTest() override { Engine::Paths::SetPersistentDataPath(m_OldData); }
    fs::path Save() const { return m_Dir.Path() / "data/savedata.json"; }

    TestSupport::TempDir m_Dir;
    fs::path m_OldData;
};

TEST_F(SessionTest, TheRecordingHoldsTheBackKeyAndTheKeysAndReplaysThem) {
    Engine::InputSystem& input = World().GetSystem<Engine::InputSystem>();
    auto& recorder = Tools::SessionRecorder::AddTo(World());
    const fs::path file = m_Dir.Path() / "session.jsonl";
    // Old content in the target tells a recording held back until Finish from one written straight
    // over it.
    std::ofstream(file) << "an older recording";
    ASSERT_TRUE(recorder.Open(file.string(), Session::CurrentHeader({})));
    // A frame with nothing pressed becomes frames[0]. The presses below are made between frames
    // and land in frames[1]; the further frame after it shows that a press lasts for one frame
    // only.
    Frame();
    input.PressBack();
    input.PressKey("Escape");
    input.PressKey("Pad a");
    input.PressNavigation(Engine::NavigationMove::Down);
    input.PressSubmit();
    Frame();
    Frame();
    // More fingers than a session holds: the file stays one the reader takes.
    for (int finger = 0; finger < SessionFile::MAX_TOUCHES + 4; ++finger)
        input.Scripted().Down({10.0f + 10.0f * static_cast<float>(finger), 10.0f}, finger);
    Frames(SessionFile::MAX_TOUCHES + 4);
    // Until the run ends, the file is the one that was there.
    EXPECT_EQ(ReadText(file), "an older recording");
    ASSERT_TRUE(recorder.Finish({{"frames", 3 + SessionFile::MAX_TOUCHES + 4}}));
    // The two entries are the data folder made by the fixture and session.jsonl.
    EXPECT_EQ(Entries(m_Dir.Path()), 2u) << "no temporary is left beside the file";

    SessionFile recorded;
    std::string error;
    ASSERT_TRUE(SessionFile::Read(file.string(), recorded, error)) << error;
    ASSERT_EQ(recorded.frames.size(), 3u + SessionFile::MAX_TOUCHES + 4);
    // Four fingers more than the limit went down, so a last frame with exactly MAX_TOUCHES shows
    // that the surplus is dropped and the frame kept.
    EXPECT_EQ(recorded.frames.back().touches.size(), static_cast<size_t>(SessionFile::MAX_TOUCHES));
    EXPECT_FALSE(recorded.frames[0].back);
    EXPECT_TRUE(recorded.frames[1].back);
    EXPECT_EQ(recorded.frames[1].keys, (std::vector<std::string>{"Escape", "Pad a"}));
    EXPECT_EQ(recorded.frames[1].step, Engine::NavigationMove::Down);
    EXPECT_TRUE(recorded.frames[1].confirm);
    EXPECT_EQ(recorded.frames[2].step, Engine::NavigationMove::None);
    EXPECT_FALSE(recorded.frames[2].back);
    EXPECT_TRUE(recorded.frames[2].keys.empty());

    // The replay hands the same input to the frame, whatever the platform's sources say.
    auto& replayer = Tools::SessionReplayer::AddTo(World());
    replayer.Start(std::make_shared<SessionFile>(recorded));
    const bool back[] = {false, true, false};
    for (size_t f = 0; f < 3; ++f) {
        // F5 and Up are pressed before every replayed frame and must not come through: frame 1,
        // for one, still has to read Escape, Pad a and Down.
        input.PressKey("F5");
        input.PressNavigation(Engine::NavigationMove::Up);
        Frame();
        EXPECT_EQ(Engine::Input::BackPressed(), back[f]) << f;
        EXPECT_EQ(Engine::Input::PressedKeys(), recorded.frames[f].keys) << f;
        EXPECT_EQ(Engine::Input::Navigation(), recorded.frames[f].step) << f;
        EXPECT_EQ(Engine::Input::SubmitPressed(), recorded.frames[f].confirm) << f;
    }
    EXPECT_TRUE(replayer.Finish({{"frames", 3}}));
}

// Opening a FIFO that has no writer blocks, and /dev/zero has no end, so reading whatever lies at
// the path would hang here. Both must come back as no save, just like a missing file or a folder.
TEST_F(SessionTest, TheHeaderTakesOnlyARegularSaveAndNeverHangs) {
    const struct {
        const char* what;
        // ASSERT_EQ needs a function that returns void. When it fails it leaves only the lambda,
        // and the loop goes on.
        std::function<void(const fs::path&)> place;
        bool read;
    } cases[] = {
        {"a save", [](const fs::path& p) { std::ofstream(p) << "{\"clear_count\":1}"; }, true},
        {"no save", [](const fs::path&) {}, false},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false},
        {"a link to /dev/zero", [](const fs::path& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
         false},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false},
    };
    for (const auto& c : cases) {
        // Clears whichever kind the last case left, a folder included; a link is removed without
        // being followed, and a missing path is no error.
        fs::remove_all(Save());
        c.place(Save());
        const SessionFile::Header h = Session::CurrentHeader({});
        EXPECT_EQ(h.save.has_value(), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(*h.save, "{\"clear_count\":1}");
        }
    }
}

// Whether a save is there and whether it may be replaced decide if anything is placed. If so, the
// folder ends up as recorded: with no recorded save and replacing allowed, the player's save is
// taken away and the call still returns true.
TEST_F(SessionTest, TheRecordedSaveGoesOnlyWhereNoSaveIsOrWhereItMayReplaceOne) {
    const std::string players = "{\"object_data\":[],\"clear_count\":6}";
    const std::string recorded = "{\"object_data\":[],\"clear_count\":2}";
    const fs::path copy = Save().string() + Session::BEFORE_REPLAY_SUFFIX;
    const struct {
        const char* what;
        bool playerHasSave;
        std::optional<std::string> recordedSave;
        bool overSave;
        bool placed;
        std::optional<std::string> saveAfter;
    } cases[] = {
        {"an empty folder", false, recorded, false, true, recorded},
        {"an empty folder, no recorded save", false, std::nullopt, false, true, std::nullopt},
        {"a player's save", true, recorded, false, false, players},
        {"a player's save, no recorded save", true, std::nullopt, false, false, players},
        {"a player's save, told to replace it", true, recorded, true, true, recorded},
        {"a player's save, told to, no recorded save", true, std::nullopt, true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        // The copy goes too, or one left by an earlier case would pass for one made now.
        fs::remove(Save());
        fs::remove(copy);
        if (c.playerHasSave)
            std::ofstream(Save()) << players;
        SessionFile session;
        session.header.save = c.recordedSave;
        EXPECT_EQ(Session::PlaceRecordedSave(session, Save().parent_path(), c.overSave), c.placed) << c.what;
        EXPECT_EQ(fs::exists(Save()), c.saveAfter.has_value()) << c.what;
        if (c.saveAfter && fs::exists(Save())) {
            EXPECT_EQ(ReadText(Save()), *c.saveAfter) << c.what;
        }
        // A save that was there and is replaced is kept first.
        EXPECT_EQ(fs::exists(copy), c.playerHasSave && c.overSave) << c.what;
        if (fs::exists(copy)) {
            EXPECT_EQ(ReadText(copy), players) << c.what;
        }
    }
    // What is no save is never replaced, whatever the option.
    fs::remove(Save());
    // Replacing is allowed below, so the refusal can only come from what lies at the path.
    // is_symlink looks at the link itself, not its target, and so shows that it was left in place.
    ASSERT_EQ(::symlink("/dev/zero", Save().c_str()), 0);
    SessionFile session;
    session.header.save = recorded;
    EXPECT_FALSE(Session::PlaceRecordedSave(session, Save().parent_path(), true));
    EXPECT_TRUE(fs::is_symlink(Save()));
}

TEST_F(SessionTest, AReplayIsSetUpAsRecordedWithThePanelOpenedAtStart) {
    using Games::Scenes::MainGame::UIs::GameMenuUI;
    // The start panel is static state. It is Pause only while CurrentHeader takes it down and None
    // afterwards, so the Pause found after PrepareReplay must have come from the file.
    GameMenuUI::SetPanelAtStart(GameMenuUI::Panel::Pause);
    Engine::ApplicationOptions recordedRun;
    recordedRun.seed = 5;
    recordedRun.width = 640;
    SessionFile::Header h = Session::CurrentHeader(recordedRun);
    GameMenuUI::SetPanelAtStart(GameMenuUI::Panel::None);
    const fs::path file = m_Dir.Path() / "s.jsonl";
    // The single frame line after the header is why options.frames comes out as 1.
    std::ofstream(file) << SessionFile::HeaderLine(h).dump() << "\n"
                        << SessionFile::FrameLine(0, {}).dump() << "\n";
    Engine::ApplicationOptions options;
    options.seed = 9;
    std::shared_ptr<const SessionFile> session;
    ASSERT_TRUE(Session::PrepareReplay(file.string(), true, options, session));
    EXPECT_EQ(GameMenuUI::PanelAtStart(), GameMenuUI::Panel::Pause);
    GameMenuUI::SetPanelAtStart(GameMenuUI::Panel::None);
    EXPECT_EQ(options.seed, 5u);
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.frames, 1);
    EXPECT_TRUE(options.fixedFrames);
}

TEST_F(SessionTest, EachReplayGetsANewEmptyFolderOfItsOwn) {
    const fs::path a = Session::MakeReplayFolder(), b = Session::MakeReplayFolder();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(Entries(a), 0u);
    struct stat info {};
    ASSERT_EQ(::stat(a.c_str(), &info), 0);
    // The mask drops the file type bits; 0700 leaves access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    fs::remove_all(a);
    fs::remove_all(b);
}

} // namespace
