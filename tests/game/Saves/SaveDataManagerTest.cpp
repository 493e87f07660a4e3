/*
 * Runs the save manager against real files in a temporary folder and checks what reaches the disk,
 * the record in memory and the log. Progress is loaded from savedata.json into a record, changed
 * there, and saved by writing a temporary file that is then renamed over the old one. Unusable
 * files are moved to a .broken name on loading. An application restart is imitated by replacing
 * the world and its manager while the folder stays, so only what was saved carries over.
 */
#include "Games/Saves/SaveDataManager.h"
#include "Libraries/Files/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

using namespace Engine;
using Games::Saves::SaveData;
using Games::Saves::SaveDataManager;
using Libraries::Files::AtomicFile;
using State = SaveData::ObjectData::State;
namespace fs = std::filesystem;

namespace {

// Compared byte for byte with saved files, so it must match the writer's field order and lack of
// spaces. State 2 is Completed.
const char* EXAMPLE =
    R"({"object_data":[{"object_id":1,"state":2,"paid_block_num":30,"created_block_num":0}],"clear_count":1})";

// Gives an empty string for a missing file as well as for an empty one, so tests that care about
// the difference also ask fs::exists.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SaveDataManagerTest : public TestSupport::WorldTest {
protected:
    SaveDataManagerTest() { Paths::SetPersistentDataPath(m_Data.Path()); }
    // The path is cleared in the destructor body, before m_Data is destroyed, so the global
    // setting does not go on naming this test's folder.
    ~SaveDataManagerTest() override { Paths::SetPersistentDataPath({}); }

    // Stands for a new application run: a fresh world and a manager that has loaded nothing.
    SaveDataManager& NewRun() {
        // Destroying the old world also destroys its manager, so references and record pointers
        // from an earlier run must not be used after this call. Anything to compare across runs
        // has to be copied out first.
        m_World.reset();
        Time::Reset();
        m_World = std::make_unique<Engine::World>();
        m_World->CreateScene("Test");
        return *SceneObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    }
    SaveDataManager& LoadedRun() {
        SaveDataManager& manager = NewRun();
        manager.LoadSaveData();
        return manager;
    }

    fs::path SavePath() const { return m_Data.Path() / "savedata.json"; }
    fs::path BrokenPath() const { return m_Data.Path() / "savedata.json.broken"; }
    // Taken from AtomicFile itself, so the checks for leftovers look at the very name the writer
    // uses.
    fs::path TempPath() const { return AtomicFile::TemporaryPath(SavePath()); }

    TestSupport::TempDir m_Data;
};

} // namespace

TEST_F(SaveDataManagerTest, FirstRunWithoutAFileStartsEmptyAndQuiet) {
    SaveDataManager& manager = NewRun();
    EXPECT_FALSE(manager.IsLoaded());
    EXPECT_EQ(manager.SaveData(), nullptr);
    EXPECT_EQ(SaveDataManager::SaveFilePath(), m_Data.Path().string() + "/savedata.json");

    // Capturing starts just before the load, so the empty log at the end speaks for the load and
    // the lookups alone.
    LogCapture log;
    manager.LoadSaveData();
    EXPECT_TRUE(manager.IsLoaded());
    EXPECT_FALSE(manager.IsLoading());
    ASSERT_NE(manager.SaveData(), nullptr);
    // The list is optional; unset and set but empty both count as no progress.
    EXPECT_TRUE(!manager.SaveData()->object_data || manager.SaveData()->object_data->empty());
    EXPECT_EQ(manager.SaveData()->clear_count, 0);
    for (int id : {0, 1, 2, 1000})
        EXPECT_EQ(manager.SaveData()->GetObjectData(id), nullptr) << id;
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(fs::exists(SavePath())) << "loading creates no file";
}

TEST_F(SaveDataManagerTest, SaveThenLoadRoundTrips) {
    SaveDataManager& first = LoadedRun();
    // The returned reference is to the entry inside the record, so the paid count set through it
    // is saved too.
    first.SaveData()->AddNewObjectData(1, State::Completed, 0).paid_block_num = 30;
    first.SaveData()->AddClearCount();
    ASSERT_TRUE(first.SaveCurrentProgress());
    EXPECT_EQ(ReadText(SavePath()), EXAMPLE);

    // Ids are added as 7, then 3, so a list sorted by id would fail the order check below.
    first.SaveData()->AddNewObjectData(7, State::Opened, 4).paid_block_num = 11;
    first.SaveData()->AddNewObjectData(3, State::Closed, 0);
    ASSERT_TRUE(first.SaveCurrentProgress());
    // Copied before the second run starts, because that run destroys the first manager and its
    // record.
    const std::string written = ReadText(SavePath());
    EXPECT_FALSE(fs::exists(TempPath()));

    SaveDataManager& second = LoadedRun();
    const SaveData* record = second.SaveData();
    ASSERT_TRUE(record && record->object_data);
    ASSERT_EQ(record->object_data->size(), 3u);
    const int ids[] = {1, 7, 3};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ((*record->object_data)[i].object_id, ids[i]) << "entries keep their order";
    const SaveData::ObjectData* seven = record->GetObjectData(7);
    EXPECT_EQ(seven->state, State::Opened);
    EXPECT_EQ(seven->paid_block_num, 11);
    EXPECT_EQ(seven->created_block_num, 4);
    EXPECT_EQ(record->clear_count, 1);
    EXPECT_EQ(record->ToJson(), written);
}

TEST_F(SaveDataManagerTest, DuplicateIdsInTheFileResolveToTheFirst) {
    m_Data.Write("savedata.json", R"({"object_data":[{"object_id":2,"state":1,"paid_block_num":5},)"
                                  R"({"object_id":2,"state":2,"paid_block_num":9}],"clear_count":0})");
    // A lookup gives the first entry with the id: paid count 5 and state 1, which is Opened, not
    // the 9 and Completed of the second.
    SaveDataManager& manager = LoadedRun();
    ASSERT_NE(manager.SaveData()->GetObjectData(2), nullptr);
    EXPECT_EQ(manager.SaveData()->GetObjectData(2)->paid_block_num, 5);
    EXPECT_EQ(manager.SaveData()->GetObjectData(2)->state, State::Opened);
}

TEST_F(SaveDataManagerTest, ResetKeepsTheClearCountUnlessAllIsReset) {
    struct Case {
        bool loaded;
        bool isAllReset;
        int expectedClearCount;
    };
    // The file holds a clear count of 1 and two more are added, hence 3 where the count survives.
    // Without a load there is no count to keep, so both kinds of reset give 0, yet they still
    // create a record.
    const Case cases[] = {{true, false, 3}, {true, true, 0}, {false, false, 0}, {false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loaded " << c.loaded << ", all " << c.isAllReset);
        m_Data.Write("savedata.json", EXAMPLE);
        SaveDataManager& manager = NewRun();
        if (c.loaded) {
            manager.LoadSaveData();
            manager.SaveData()->AddClearCount();
            manager.SaveData()->AddClearCount();
            ASSERT_EQ(manager.SaveData()->clear_count, 3);
        }
        manager.ResetSaveData(c.isAllReset);
        ASSERT_NE(manager.SaveData(), nullptr);
        EXPECT_TRUE(!manager.SaveData()->object_data || manager.SaveData()->object_data->empty());
        EXPECT_EQ(manager.SaveData()->GetObjectData(1), nullptr);
        EXPECT_EQ(manager.SaveData()->clear_count, c.expectedClearCount);
        // Reset works in memory only; the old progress stays on disk until the next save.
        EXPECT_EQ(ReadText(SavePath()), EXAMPLE) << "the file is not touched";
    }
}

TEST_F(SaveDataManagerTest, BrokenFileIsKeptAsideWithOneWarningThenReplaced) {
    // Covers empty text, cut-off JSON, valid JSON that is no object, an unknown state and a number
    // given as a string. The last two parse as JSON, so it is the record's own checks that reject
    // them.
    const char* broken[] = {"",
                            R"({"object_data":[{"object_id":1,)",
                            "null",
                            "[]",
                            R"({"object_data":[{"object_id":1,"state":7}],"clear_count":2})",
                            R"({"clear_count":"3"})"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // The previous round left its kept file here; without removing it, the existence check
        // below could pass on the old one.
        fs::remove(BrokenPath());
        m_Data.Write("savedata.json", text);
        SaveDataManager& manager = NewRun();
        LogCapture log;
        manager.LoadSaveData();
        EXPECT_TRUE(manager.IsLoaded());
        ASSERT_NE(manager.SaveData(), nullptr);
        EXPECT_EQ(manager.SaveData()->ToJson(), SaveData().ToJson()) << "empty progress";
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, BrokenPath().string()));
        ASSERT_TRUE(fs::exists(BrokenPath()));
        EXPECT_EQ(ReadText(BrokenPath()), text) << "the bad file is kept whole";
        // The bad file was moved, not copied, so the save below creates a new one.
        EXPECT_FALSE(fs::exists(SavePath()));

        manager.SaveData()->AddNewObjectData(1, State::Opened, 0);
        ASSERT_TRUE(manager.SaveCurrentProgress());
        EXPECT_EQ(ReadText(BrokenPath()), text) << "saving leaves the kept file alone";
        // Starts another run, which ends the life of manager; it is not used again in this round.
        EXPECT_NE(LoadedRun().SaveData()->GetObjectData(1), nullptr);
    }
}

TEST_F(SaveDataManagerTest, UnreadableFileIsKeptAside) {
    // A folder where the file should be cannot be read as one.
    m_Data.Write("savedata.json/inside", "x");
    LogCapture log;
    SaveDataManager& manager = LoadedRun();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(fs::is_directory(BrokenPath()));
    EXPECT_EQ(manager.SaveData()->clear_count, 0);
    ASSERT_TRUE(manager.SaveCurrentProgress());
    EXPECT_EQ(ReadText(SavePath()), SaveData().ToJson());
}

TEST_F(SaveDataManagerTest, CrashBeforeTheRenameLeavesTheOldFileWhole) {
    m_Data.Write("savedata.json", EXAMPLE);
    // The new text was written and flushed, then the process died before the rename.
    std::string error;
    // Does only the first half of a save: the cut-off JSON lands in the temporary file and
    // savedata.json is not touched.
    ASSERT_TRUE(AtomicFile::WriteTemporary(SavePath(), R"({"object_data":[{"object_id":1,"st)", error))
        << error;
    EXPECT_EQ(ReadText(SavePath()), EXAMPLE);

    LogCapture log;
    SaveDataManager& manager = LoadedRun();
    EXPECT_TRUE(log.Lines().empty()) << "the stray temporary is not mistaken for the save";
    ASSERT_NE(manager.SaveData()->GetObjectData(1), nullptr);
    EXPECT_EQ(manager.SaveData()->GetObjectData(1)->paid_block_num, 30);
    EXPECT_EQ(manager.SaveData()->clear_count, 1);

    manager.SaveData()->AddClearCount();
    // This save has to get past the stray temporary under the same name, and its rename then
    // removes that name.
    ASSERT_TRUE(manager.SaveCurrentProgress());
    EXPECT_FALSE(fs::exists(TempPath()));
    EXPECT_EQ(LoadedRun().SaveData()->clear_count, 2);
}

TEST_F(SaveDataManagerTest, SavingReplacesTheFileInsteadOfWritingIntoIt) {
    m_Data.Write("savedata.json", EXAMPLE);
    // A second name for the old file: a write into the file would show through it.
    const fs::path oldName = m_Data.Path() / "old.json";
    // Both names now refer to one file. A rename only points savedata.json at a new file, so
    // old.json keeps the old text, and equivalent() turns false.
    fs::create_hard_link(SavePath(), oldName);
    SaveDataManager& manager = LoadedRun();
    manager.SaveData()->AddClearCount();
    ASSERT_TRUE(manager.SaveCurrentProgress());
    EXPECT_EQ(ReadText(oldName), EXAMPLE);
    EXPECT_NE(ReadText(SavePath()), EXAMPLE);
    EXPECT_FALSE(fs::equivalent(oldName, SavePath()));
}

TEST_F(SaveDataManagerTest, FailedWriteKeepsTheOldFileAndTheRecord) {
    struct Case {
        const char* name;
        fs::path obstacle; // a folder that makes one step fail
        bool oldFileKept;
    };
    // A folder under the temporary's name stops the save before anything is written. A folder
    // under the save's own name lets the temporary be written but makes the rename fail, so that
    // case also checks the clean-up.
    const Case cases[] = {
        {"temporary cannot be created", TempPath(), true},
        {"rename fails", SavePath(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a plain save file; remove_all also copes with a folder left under
        // either name.
        fs::remove_all(SavePath());
        fs::remove_all(TempPath());
        m_Data.Write("savedata.json", EXAMPLE);
        SaveDataManager& manager = LoadedRun();
        // The obstacle takes the save file's own name here, so the file has to go before the
        // folder can be made.
        if (!c.oldFileKept)
            fs::remove(SavePath());
        // The inner folder keeps the obstacle from being empty, so it cannot simply be removed or
        // replaced as an empty folder could.
        fs::create_directories(c.obstacle / "inside");
        manager.SaveData()->AddNewObjectData(9, State::Opened, 2);
        const std::string before = manager.SaveData()->ToJson();

        LogCapture log;
        EXPECT_FALSE(manager.SaveCurrentProgress());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, SavePath().string()));
        EXPECT_EQ(manager.SaveData()->ToJson(), before) << "the record in memory is unchanged";
        if (c.oldFileKept)
            EXPECT_EQ(ReadText(SavePath()), EXAMPLE);
        else
            EXPECT_FALSE(fs::exists(TempPath())) << "no temporary is left behind";

        // The game goes on: once the obstacle is gone the next save succeeds.
        fs::remove_all(c.obstacle);
        // Writes the same record again with no reload between, so the entry added before the
        // failure is not lost.
        EXPECT_TRUE(manager.SaveCurrentProgress());
        EXPECT_EQ(ReadText(SavePath()), before);
    }
}

TEST_F(SaveDataManagerTest, SavingWithoutARecordWritesNothing) {
    m_Data.Write("savedata.json", EXAMPLE);
    // Nothing has been loaded, so there is no record. The save is refused with an error instead of
    // replacing good progress with an empty one.
    SaveDataManager& manager = NewRun();
    LogCapture log;
    EXPECT_FALSE(manager.SaveCurrentProgress());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(ReadText(SavePath()), EXAMPLE);
}

TEST_F(SaveDataManagerTest, DeleteRemovesTheFileButNotTheRecord) {
    m_Data.Write("savedata.json", EXAMPLE);
    SaveDataManager& manager = LoadedRun();
    LogCapture log;
    SaveDataManager::DeleteSaveData();
    EXPECT_FALSE(fs::exists(SavePath()));
    // Deleting affects the disk only; the loaded count of 1 is still in memory.
    EXPECT_EQ(manager.SaveData()->clear_count, 1);
    SaveDataManager::DeleteSaveData();
    EXPECT_TRUE(log.Lines().empty()) << "deleting a missing file is no error";
}

TEST_F(SaveDataManagerTest, LockCheckNeedsAnExclusiveLock) {
    EXPECT_TRUE(SaveDataManager::IsSaveFileLocked()) << "a missing file counts as locked";
    m_Data.Write("savedata.json", EXAMPLE);
    EXPECT_FALSE(SaveDataManager::IsSaveFileLocked());

    // A shared lock would go unnoticed by a check that asked for a shared lock itself, so the
    // check must ask for an exclusive one.
    for (int lock : {LOCK_EX, LOCK_SH}) {
        SCOPED_TRACE(lock == LOCK_EX ? "exclusive holder" : "shared holder");
        // flock locks belong to the open file description, so this separate open conflicts with
        // the check even within one process. Read-only access is enough for both kinds of lock.
        int holder = ::open(SavePath().c_str(), O_RDONLY);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, lock), 0);
        EXPECT_TRUE(SaveDataManager::IsSaveFileLocked());
        ::close(holder);
        EXPECT_FALSE(SaveDataManager::IsSaveFileLocked()) << "the check itself leaves no lock behind";
    }
    EXPECT_EQ(ReadText(SavePath()), EXAMPLE);
}
