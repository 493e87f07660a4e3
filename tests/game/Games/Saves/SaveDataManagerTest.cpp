/*
 * Runs the save manager against a real temporary folder and checks three things: what the save
 * file holds, what is kept aside beside it, and what is logged. Loading turns the file into a
 * record in memory, the tests change that record and ask for a save, and the end of a frame hands
 * a snapshot to a writer, which Flush waits for. The data path is shared by the whole process, so
 * the fixture sets it before a manager exists and clears it only after the world is gone. Starting
 * a new run destroys the earlier world, so managers and records obtained before it must not be
 * used afterwards.
 */
#include "Games/Saves/SaveDataManager.h"
#include "Games/DataTables/ObjectTable.h"
#include "Libraries/Files/AtomicFile.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"
#include "support/Unprivileged.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Engine;
using Games::Saves::SaveData;
using Games::Saves::SaveDataManager;
using Libraries::Files::AtomicFile;
using State = SaveData::ObjectData::State;
namespace fs = std::filesystem;
using TestSupport::RunUnprivileged;

namespace {

// Byte for byte what the manager writes for this record, with its key order and no spaces, so
// tests can compare whole files with it. State 2 is Completed.
const char* EXAMPLE =
    R"({"object_data":[{"object_id":1,"state":2,"paid_block_num":30,"created_block_num":0}],"clear_count":1})";

using TestSupport::ReadText;

class SaveDataManagerTest : public TestSupport::WorldTest {
protected:
    SaveDataManagerTest() { Paths::SetPersistentDataPath(m_Data.Path()); }
    ~SaveDataManagerTest() override {
        // The world goes first because destroying it may still write a pending change, which has
        // to land in this test's folder and not under the cleared path.
        m_World.reset();
        Paths::SetPersistentDataPath({});
    }

    // Stands for a new application run: a fresh world and a manager that has loaded nothing.
    SaveDataManager& NewRun() {
        // Ending the old world before the new one exists lets its pending change reach the disk,
        // so that the next load finds it, as between two real runs.
        m_World.reset();
        // The clock starts over too, so that no interval measured in the earlier run carries into
        // this one.
        Time::Reset();
        m_World = std::make_unique<Engine::World>();
        m_World->CreateScene("Test");
        // The world owns the manager: the reference holds until the next NewRun, LoadedRun or
        // reset of m_World.
        return *SceneObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    }
    SaveDataManager& LoadedRun() {
        SaveDataManager& manager = NewRun();
        manager.LoadSaveData();
        return manager;
    }
    // Asks for a save as the game does, then waits until the writer is done.
    static bool Save(SaveDataManager& manager) {
        manager.SaveCurrentProgress();
        // False means that the record did not reach the file, because the write failed or because
        // the manager held it back, as it does while the object table is empty.
        return manager.Flush();
    }
    // At 60 frames a second the half-second save interval is 30 frames. Tests that run 40 frames,
    // about 0.67 s, therefore give a waiting or failed save time to be tried again.
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            m_World->RunFrame(1.0f / 60.0f);
    }

    fs::path SavePath() const { return m_Data.Path() / "savedata.json"; }
    // Index 0 is the newest copy and has no number: BrokenPath(0) ends in ".broken", BrokenPath(3)
    // in ".broken.3".
    fs::path BrokenPath(int index = 0) const {
        return m_Data.Path() / (index == 0 ? std::string("savedata.json.broken")
                                           : fmt::format("savedata.json.broken.{}", index));
    }
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_Data.Path()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    TestSupport::TempDir m_Data;
};

} // namespace

TEST_F(SaveDataManagerTest, FirstRunWithoutAFileStartsEmptyAndQuiet) {
    SaveDataManager& manager = NewRun();
    EXPECT_FALSE(manager.IsLoaded());
    EXPECT_EQ(manager.SaveData(), nullptr);
    EXPECT_EQ(SaveDataManager::SaveFilePath(), m_Data.Path().string() + "/savedata.json");

    LogCapture log;
    manager.LoadSaveData();
    EXPECT_TRUE(manager.IsLoaded());
    EXPECT_FALSE(manager.IsLoading());
    ASSERT_NE(manager.SaveData(), nullptr);
    // A list that is absent and one that is empty both count as no progress.
    EXPECT_TRUE(!manager.SaveData()->object_data || manager.SaveData()->object_data->empty());
    EXPECT_EQ(manager.SaveData()->clear_count, 0);
    for (int id : {0, 1, 2, 1000})
        EXPECT_EQ(manager.SaveData()->GetObjectData(id), nullptr) << id;
    EXPECT_TRUE(log.Lines().empty());
    // Writes start at the end of a frame, so without running some frames the check for a missing
    // file would prove little.
    Frames(3);
    EXPECT_FALSE(fs::exists(SavePath())) << "loading creates no file";
    EXPECT_EQ(manager.SaveFilesWritten(), 0);
}

TEST_F(SaveDataManagerTest, SaveThenLoadRoundTrips) {
    SaveDataManager& first = LoadedRun();
    // The last argument is the created count; the paid count is set through the returned
    // reference. With the clear count added below, this gives exactly the record of EXAMPLE.
    first.SaveData()->AddNewObjectData(1, State::Completed, 0).paid_block_num = 30;
    first.SaveData()->AddClearCount();
    ASSERT_TRUE(Save(first));
    EXPECT_EQ(ReadText(SavePath()), EXAMPLE);

    first.SaveData()->AddNewObjectData(7, State::Opened, 4).paid_block_num = 11;
    first.SaveData()->AddNewObjectData(3, State::Closed, 0);
    ASSERT_TRUE(Save(first));
    const std::string written = ReadText(SavePath());
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"savedata.json"}) << "no temporary is left behind";
    EXPECT_EQ(first.SaveFilesWritten(), 2);

    // This destroys the first run, which is why its file text and its number of writes were read
    // above.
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
    // Writing the loaded record out again gives the same bytes, so nothing was lost or reordered
    // on the way through the file.
    EXPECT_EQ(record->ToJson(), written);
}

// The two entries for id 2 differ in both state and paid count, so the values 5 and Opened show
// that the first one answers as a whole and that the two are not merged.
TEST_F(SaveDataManagerTest, DuplicateIdsInTheFileResolveToTheFirst) {
    m_Data.Write("savedata.json", R"({"object_data":[{"object_id":2,"state":1,"paid_block_num":5},)"
                                  R"({"object_id":2,"state":2,"paid_block_num":9}],"clear_count":0})");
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
    // EXAMPLE has a clear count of 1 and the two clears below make it 3. A plain reset keeps that
    // 3 and a full one sets 0. With nothing loaded there is no count to keep, so both give 0,
    // although the file says 1.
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
        // A reset changes only the record in memory. The frames give a save it might have asked
        // for the chance to show.
        Frames(2);
        EXPECT_EQ(ReadText(SavePath()), EXAMPLE) << "the file is not touched";
    }
}

// Whatever lies at the save path that is no save of ours: one warning, kept aside whole (never
// followed, never waited on), empty progress, and the next save writes a new file.
TEST_F(SaveDataManagerTest, WhateverLiesAtTheSavePathIsKeptAsideAndNeverCrashesOrHangs) {
    // This lies outside the paths that the loop clears, so the target keeps its content through
    // all cases and can be compared once at the end.
    const fs::path outside = m_Data.Path() / "elsewhere" / "target.json";
    struct Case {
        const char* name;
        std::function<void()> place;
        bool keptAsText; // the kept copy holds the very bytes
    };
    // Deep enough to exhaust the stack of a reader that calls itself once per level.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The padding alone is as long as the limit, so the text around it takes the file over. It is
    // valid JSON: only its size can be the reason to refuse it.
    std::string huge = R"({"object_data":[],"clear_count":1,"pad":")" +
                       std::string(SaveDataManager::MAX_FILE_BYTES, 'x') + "\"}";
    // Returns a step to be run later, once the loop has cleared the folder, so it holds its own
    // copy of the content.
    auto text = [this](std::string content) {
        return [this, content] { m_Data.Write("savedata.json", content); };
    };
    // The noise is given with its length of 5 because it contains a zero byte, at which a plain C
    // string would end. The folder, the link and the FIFO are not compared as text.
    const Case cases[] = {
        {"empty file", text(""), true},
        {"cut short", text(R"({"object_data":[{"object_id":1,)"), true},
        {"null", text("null"), true},
        {"an array", text("[]"), true},
        {"a number beyond a double", text("1e999"), true},
        {"nested 100000 deep", text(deep), true},
        {"an object of no known key", text(R"({"objects":[{"object_id":1}]})"), true},
        {"an empty object", text("{}"), true},
        {"larger than a save may be", text(huge), true},
        {"binary noise", text(std::string("\xff\xfe\x00{\"", 5)), true},
        {"a folder", [this] { m_Data.Write("savedata.json/inside", "x"); }, false},
        {"a link to a good save",
         [&] {
             m_Data.Write("elsewhere/target.json", EXAMPLE);
             fs::create_symlink(outside, SavePath());
         },
         false},
        {"a FIFO", [this] { ASSERT_EQ(::mkfifo(SavePath().c_str(), 0644), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies of the case before would be shifted to higher numbers and would mix with this
        // one. Clearing all of them makes BrokenPath() belong to the current case alone.
        for (int i = 0; i < SaveDataManager::MAX_BROKEN_COPIES; ++i)
            fs::remove_all(BrokenPath(i));
        fs::remove_all(SavePath());
        c.place();
        // Reading a FIFO would block until someone writes to it, and reading the link would show
        // its target, so only plain files are read here.
        const std::string before = c.keptAsText ? ReadText(SavePath()) : "";
        SaveDataManager& manager = NewRun();
        LogCapture log;
        manager.LoadSaveData();
        EXPECT_TRUE(manager.IsLoaded());
        ASSERT_NE(manager.SaveData(), nullptr);
        // A record made by default is the measure of empty: no entries and no clears.
        EXPECT_EQ(manager.SaveData()->ToJson(), SaveData().ToJson()) << "empty progress";
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, BrokenPath().string()));
        for (const LogLine& line : log.Lines())
            EXPECT_LT(line.text.size(), 400u) << "a log line names the fault, it does not dump the file";
        // symlink_status looks at the link itself, so a kept link is found as a link and not
        // judged by its target.
        ASSERT_TRUE(fs::exists(fs::symlink_status(BrokenPath())));
        if (c.keptAsText) {
            EXPECT_EQ(ReadText(BrokenPath()), before) << "the bad file is kept whole";
        }
        // What lay here was moved away, not copied, so the path is free for the next save.
        EXPECT_FALSE(fs::exists(fs::symlink_status(SavePath())));

        manager.SaveData()->AddNewObjectData(1, State::Opened, 0);
        ASSERT_TRUE(Save(manager));
        if (c.keptAsText) {
            EXPECT_EQ(ReadText(BrokenPath()), before) << "saving leaves the kept file alone";
        }
        // Loading in a new run shows that the file written after the trouble is a good save again.
        EXPECT_NE(LoadedRun().SaveData()->GetObjectData(1), nullptr);
    }
    EXPECT_EQ(ReadText(outside), EXAMPLE) << "a link is never followed, its target never written";
}

// One bad entry drops that entry, not the progress: a warning names it, the original is kept
// aside, and the file holds what was kept once the first frame ends.
TEST_F(SaveDataManagerTest, ABadEntryIsDroppedAndTheRestOfTheProgressKept) {
    struct Case {
        const char* name;
        std::string entry;
        const char* path; // named in the warning
    };
    // The deep list and the two long strings also test the length of the log: a warning that
    // quoted the entry would go far beyond the limit checked below.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string longText = R"({"object_id":")" + std::string(1000000, '5') + "\"}";
    // More than a whole settings-sized file: the save as a whole is still read.
    const std::string mebibyte = R"({"object_id":5,"state":")" + std::string(1024 * 1024 + 16, 'n') + "\"}";
    // The bad entry stands between two good ones, so its index is 1 in every path. Some cases
    // expect more than the path, to tell apart the reasons for which an entry can be dropped.
    const Case cases[] = {
        {"state above 2", R"({"object_id":5,"state":3})", "/object_data/1/state"},
        {"state below 0", R"({"object_id":5,"state":-1})", "/object_data/1/state"},
        {"negative paid count", R"({"object_id":5,"state":1,"paid_block_num":-4})",
         "/object_data/1/paid_block_num"},
        {"negative lying count", R"({"object_id":5,"created_block_num":-1})",
         "/object_data/1/created_block_num"},
        {"count as text", R"({"object_id":5,"paid_block_num":"3"})", "/object_data/1/paid_block_num"},
        {"count as a float", R"({"object_id":5,"paid_block_num":4e9})", "/object_data/1/paid_block_num"},
        {"count beyond 32 bits", R"({"object_id":5,"paid_block_num":2147483648})",
         "/object_data/1/paid_block_num"},
        {"id as a float", R"({"object_id":1e300})", "/object_data/1/object_id"},
        {"entry not an object", R"([5])", "/object_data/1"},
        {"a number beyond a double", R"({"object_id":5,"paid_block_num":1e999})", "/object_data/1"},
        {"NaN", R"({"object_id":5,"state":NaN})", "/object_data/1: not valid JSON"},
        {"a broken string", "{\"object_id\":5,\"state\":\"\xff\x01\"}", "/object_data/1: not valid JSON"},
        {"a trailing comma inside", R"({"object_id":5,})", "/object_data/1: not valid JSON"},
        {"nested 100000 deep", deep, "/object_data/1: nests 100000 levels deep"},
        {"a 1 MB string", longText, "/object_data/1/object_id: expected a whole number"},
        {"a string of over a mebibyte", mebibyte, "/object_data/1/state"},
        {"no id", R"({"state":2,"paid_block_num":5})", "/object_data/1: has no object_id"},
        {"an id used before", R"({"object_id":1,"state":0})",
         "/object_data/1/object_id: 1 is already used by /object_data/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < SaveDataManager::MAX_BROKEN_COPIES; ++i)
            fs::remove_all(BrokenPath(i));
        // Doubled braces are how fmt writes a single one; the lone pair is where the bad entry
        // goes. The good neighbours have ids 1 and 3, so the case that repeats id 1 also shows
        // that the entry already read is kept.
        const std::string original = fmt::format(
            R"({{"object_data":[{{"object_id":1,"state":2,"paid_block_num":30,"created_block_num":2}},{},)"
            R"({{"object_id":3,"state":1,"paid_block_num":4,"created_block_num":0}}],"clear_count":2}})",
            c.entry);
        m_Data.Write("savedata.json", original);
        SaveDataManager& manager = NewRun();
        LogCapture log;
        manager.LoadSaveData();
        const SaveData* record = manager.SaveData();
        ASSERT_TRUE(record && record->object_data);
        // Only ids 1 and 3 are left. The clear count of 2 stands after the list, so reading it
        // shows that the rest of the text was still understood.
        EXPECT_EQ(record->object_data->size(), 2u);
        EXPECT_EQ(record->GetObjectData(5), nullptr);
        ASSERT_NE(record->GetObjectData(1), nullptr);
        EXPECT_EQ(record->GetObjectData(1)->paid_block_num, 30);
        ASSERT_NE(record->GetObjectData(3), nullptr);
        EXPECT_EQ(record->GetObjectData(3)->state, State::Opened);
        EXPECT_EQ(record->clear_count, 2);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.path)) << c.path;
        for (const LogLine& line : log.Lines())
            EXPECT_LT(line.text.size(), 600u) << "a log line names the fault, it does not dump the entry";
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // Here the original is copied aside while the file stays in place. If the run ended before
        // the next write, the progress would still be at the save path.
        EXPECT_EQ(ReadText(BrokenPath()), original);
        EXPECT_EQ(ReadText(SavePath()), original) << "the file keeps its progress until it is replaced";
        // Loading only asks for the cleaned record to be written. The end of the frame hands it to
        // the writer, and Flush waits until the file has been replaced.
        Frames(1);
        ASSERT_TRUE(manager.Flush());
        EXPECT_EQ(ReadText(SavePath()), record->ToJson());
    }
}

// The count is the text "3" and not a number. It is not converted: it reads as 0, and the original
// goes to the broken copy.
TEST_F(SaveDataManagerTest, ABadClearCountReadsZeroAndKeepsTheEntries) {
    m_Data.Write("savedata.json", R"({"object_data":[{"object_id":1,"state":2}],"clear_count":"3"})");
    LogCapture log;
    SaveDataManager& manager = LoadedRun();
    EXPECT_EQ(manager.SaveData()->clear_count, 0);
    EXPECT_NE(manager.SaveData()->GetObjectData(1), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "/clear_count"));
    EXPECT_TRUE(fs::exists(BrokenPath()));
}

// A save whose shape is wrong is kept aside like any broken file before the first write.
TEST_F(SaveDataManagerTest, EntriesThatAreNoListAreKeptAsideBeforeTheFileIsReplaced) {
    // Null and an object are both present but are not arrays. In either case the clear count
    // beside them can still be read and is kept.
    for (const char* original :
         {R"({"object_data":null,"clear_count":2})", R"({"object_data":{},"clear_count":2})"}) {
        SCOPED_TRACE(original);
        for (int i = 0; i < SaveDataManager::MAX_BROKEN_COPIES; ++i)
            fs::remove_all(BrokenPath(i));
        m_Data.Write("savedata.json", original);
        LogCapture log;
        SaveDataManager& manager = LoadedRun();
        EXPECT_EQ(manager.SaveData()->clear_count, 2);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "/object_data: expected an array"));
        Frames(1);
        ASSERT_TRUE(manager.Flush());
        EXPECT_EQ(ReadText(BrokenPath()), original);
        // The list that could not be used is written back as an empty one, so the next load finds
        // the right shape.
        EXPECT_EQ(ReadText(SavePath()), R"({"object_data":[],"clear_count":2})");
    }
}

// 27,000 empty entries beside the real ones: they are dropped, the warnings say how many without
// a line each, and the file written back is no larger than the real progress.
TEST_F(SaveDataManagerTest, EntriesWithoutAnIdAreDroppedAndTheirWarningsSummed) {
    std::string text =
        R"({"object_data":[{"object_id":1,"state":2,"paid_block_num":30,"created_block_num":0})";
    // Each of these is an object without an object_id, so none of them can belong to anything in
    // the game.
    for (int i = 0; i < 27000; ++i)
        text += ",{}";
    text += R"(],"clear_count":1})";
    m_Data.Write("savedata.json", text);
    LogCapture log;
    SaveDataManager& manager = LoadedRun();
    EXPECT_EQ(manager.SaveData()->object_data->size(), 1u);
    EXPECT_LE(log.Count(LogLevel::Warning), 20);
    // Ten of the 27,000 entries are named one by one and the remaining 26,990 are given as a
    // number.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "and 26990 more"));
    Frames(1);
    ASSERT_TRUE(manager.Flush());
    EXPECT_EQ(ReadText(SavePath()), EXAMPLE);
}

namespace {
// Reads its rows straight from a text, without the resources manager.
class TextObjectTable : public Games::DataTables::ObjectTable {
public:
    // Lets a test choose the moment the rows arrive, so that it can look at the manager both
    // before and after.
    void Load(const std::string& text) { OnCompletedLoad(text); }
};
// Two rows make room for two entries in the written file, and only ids 1 and 2 count as known
// objects.
constexpr const char* TWO_ROWS = R"({"Elements": [
    {"Id": 1, "ProductionLimit": 1, "Production": 1, "CompletedIds": [], "NeedBlockNum": 1},
    {"Id": 2, "ProductionLimit": 1, "Production": 1, "CompletedIds": [1], "NeedBlockNum": 1}]})";
} // namespace

// The file never holds more entries than the table lists objects: those of its objects first,
// then entries of other ids in their order while there is room. A change waits for the table.
TEST_F(SaveDataManagerTest, TheWrittenSaveIsBoundedByTheObjectTable) {
    m_Data.Write("savedata.json", R"({"object_data":[{"object_id":7,"state":1},{"object_id":1,"state":2},)"
                                  R"({"object_id":8,"state":1}],"clear_count":0})");
    SaveDataManager& manager = LoadedRun();
    // It is the presence of a table without rows that holds the write back: tests that create no
    // table save without waiting.
    auto* table = SceneObject::Create("Table")->AddComponent<TextObjectTable>();
    manager.SaveCurrentProgressAtOnce();
    Frames(2);
    EXPECT_FALSE(manager.Flush()) << "nothing is written before the table says which objects exist";
    EXPECT_EQ(manager.SaveFilesWritten(), 0);

    // The room is two. Id 1 is in the table and takes one place; the other goes to 7, the first
    // unknown id, and 8 is left out. The chosen entries keep the order of the record, so 7 is
    // written before 1.
    table->Load(TWO_ROWS);
    Frames(1);
    ASSERT_TRUE(manager.Flush());
    EXPECT_EQ(ReadText(SavePath()),
              R"({"object_data":[{"object_id":7,"state":1,"paid_block_num":0,"created_block_num":0},)"
              R"({"object_id":1,"state":2,"paid_block_num":0,"created_block_num":0}],"clear_count":0})");
    EXPECT_EQ(manager.SaveData()->object_data->size(), 3u) << "the record in memory is left whole";

    // Ids 1 and 2 are now both objects of the table and fill the two places, so no unknown id is
    // written any more.
    manager.SaveData()->AddNewObjectData(2, State::Opened, 0);
    ASSERT_TRUE(Save(manager));
    const SaveData* written = LoadedRun().SaveData();
    ASSERT_EQ(written->object_data->size(), 2u) << "a new object of the table takes the unknown id's room";
    EXPECT_NE(written->GetObjectData(1), nullptr);
    EXPECT_NE(written->GetObjectData(2), nullptr);
}

// A table that failed to load hides every object: a reset on the stage must not erase them.
TEST_F(SaveDataManagerTest, NothingIsWrittenWhileTheObjectTableHasNoRows) {
    m_Data.Write("savedata.json", EXAMPLE);
    SaveDataManager& manager = LoadedRun();
    // The comma after the only field makes this text invalid, so the table has tried to load and
    // still has no rows.
    SceneObject::Create("Table")->AddComponent<TextObjectTable>()->Load(R"({"Elements": [{"Id": 1,}]})");
    LogCapture log;
    // The record is now empty. Writing it would replace the progress in the file, which is what
    // has to be held back here.
    manager.ResetSaveData(false);
    manager.SaveCurrentProgressAtOnce();
    Frames(2);
    // The second request meets the same empty table, and the single error counted below shows that
    // the message is not repeated.
    manager.SaveCurrentProgressAtOnce();
    Frames(2);
    manager.Flush();
    EXPECT_EQ(ReadText(SavePath()), EXAMPLE);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the object table has no rows"));
}

// Reading the file again hands a change that still waits for the interval to the writer first.
TEST_F(SaveDataManagerTest, LoadingAgainKeepsAChangeThatWaitsForTheInterval) {
    SaveDataManager& manager = LoadedRun();
    manager.SaveData()->AddNewObjectData(1, State::Opened, 0);
    // This write starts a new interval, so the change that follows has to wait for it.
    ASSERT_TRUE(Save(manager));
    manager.SaveData()->GetObjectData(1)->paid_block_num = 9;
    manager.SaveCurrentProgress();
    // No frame runs between the request and this load, so the change is still in memory only.
    // Loading builds the record from the file, and the 9 is found again because it was written
    // there first.
    manager.LoadSaveData();
    ASSERT_NE(manager.SaveData()->GetObjectData(1), nullptr);
    EXPECT_EQ(manager.SaveData()->GetObjectData(1)->paid_block_num, 9);
}

TEST_F(SaveDataManagerTest, BrokenCopiesAreNumberedAndTheOldestIsDroppedPastFive) {
    // Every run finds a bad file, keeps it as the newest copy and moves the older ones up by one.
    // After run 2, "bad 2" is at index 0 and "bad 1" at index 1. Nothing is saved in between, so
    // each round has to place its own file.
    for (int run = 1; run <= 7; ++run) {
        m_Data.Write("savedata.json", fmt::format("bad {}", run));
        LoadedRun();
    }
    // Newest first: runs 7, 6, 5, 4 and 3 are kept; 1 and 2 were dropped.
    for (int i = 0; i < SaveDataManager::MAX_BROKEN_COPIES; ++i)
        EXPECT_EQ(ReadText(BrokenPath(i)), fmt::format("bad {}", 7 - i)) << i;
    EXPECT_FALSE(fs::exists(BrokenPath(SaveDataManager::MAX_BROKEN_COPIES)));
}

TEST_F(SaveDataManagerTest, AFolderInTheWayOfTheCopiesIsNeverEmptiedAndTheBadFileNeverOverwritten) {
    // The four newest places are taken by files and the fifth by a folder. Making room at index 0
    // needs every copy to move up, and the last move has nowhere to go.
    for (int i = 0; i < SaveDataManager::MAX_BROKEN_COPIES - 1; ++i)
        m_Data.Write(BrokenPath(i).filename().string(), fmt::format("old {}", i));
    // The name the oldest copy would move to is a folder with someone's files in it.
    m_Data.Write(BrokenPath(SaveDataManager::MAX_BROKEN_COPIES - 1).filename().string() + "/keep.txt",
                 "mine");
    m_Data.Write("savedata.json", "bad");
    LogCapture log;
    SaveDataManager& manager = LoadedRun();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be kept aside"));
    // With no copy kept aside, the bad file is the only one there is. The manager refuses to save
    // for the rest of the run, while the record in memory can still be changed.
    EXPECT_FALSE(manager.IsWritable());
    EXPECT_EQ(ReadText(BrokenPath(SaveDataManager::MAX_BROKEN_COPIES - 1) / "keep.txt"), "mine");
    manager.SaveData()->AddClearCount();
    manager.SaveCurrentProgress();
    EXPECT_FALSE(manager.Flush());
    // Longer than one interval, so a request that was only waiting would have been written by now.
    Frames(40);
    EXPECT_EQ(ReadText(SavePath()), "bad") << "a file that could not be kept aside is never overwritten";
}

TEST_F(SaveDataManagerTest, AnUnreadableSaveIsLeftAloneAndNeverOverwritten) {
    m_Data.Write("savedata.json", EXAMPLE);
    ::chmod(SavePath().c_str(), 0600);
    ::chown(SavePath().c_str(), 0, 0);
    // Run as root, the file belongs to root with mode 0600 and is closed to the lowered user. Run
    // as anyone else, the file stays with its owner, and mode 0000 is what keeps that owner from
    // reading it.
    if (::geteuid() != 0)
        ::chmod(SavePath().c_str(), 0000);
    // The checks are gathered into one value because a bool is what comes back from the
    // unprivileged run.
    const bool ok = RunUnprivileged(m_Data.Path(), 0777, [this] {
        LogCapture log;
        SaveDataManager& manager = LoadedRun();
        bool good = log.Count(LogLevel::Error) == 1 && log.Count(LogLevel::Warning) == 0 &&
                    log.Contains(LogLevel::Error, "cannot be read") && !manager.IsWritable();
        manager.SaveData()->AddNewObjectData(4, State::Opened, 0);
        manager.SaveCurrentProgressAtOnce();
        // One second, or two intervals, in which a second error or a write could appear.
        Frames(60);
        manager.Flush();
        good = good && log.Count(LogLevel::Error) == 1 && manager.SaveData()->GetObjectData(4) &&
               !fs::exists(BrokenPath());
        // The world ends while the rights are still lowered, so the write it may try on closing
        // meets the same unreadable file.
        m_World.reset();
        return good;
    });
    EXPECT_TRUE(ok) << "one error, progress in memory, nothing written";
    ::chmod(SavePath().c_str(), 0600);
    EXPECT_EQ(ReadText(SavePath()), EXAMPLE) << "the file is left as it was";
}

TEST_F(SaveDataManagerTest, LeftoverTemporariesOfAKilledRunAreRemovedAtStart) {
    m_Data.Write("savedata.json", EXAMPLE);
    // The prefix comes from the writer's own code, so the leftovers carry names that the cleaning
    // will look for.
    const std::string prefix = AtomicFile::TemporaryPrefix(SavePath());
    // A killed run's half-written temporary, a link someone placed, and a folder that is left.
    m_Data.Write(prefix + "4242-7", R"({"object_data":[{"object_id":1,"st)");
    m_Data.Write("victim.txt", "victim");
    // Removing a link must take away the link and leave its target, which is why the content of
    // victim.txt is read at the end.
    fs::create_symlink(m_Data.Path() / "victim.txt", m_Data.Path() / (prefix + "link"));
    m_Data.Write(prefix + "folder/inside", "x");

    LogCapture log;
    SaveDataManager& manager = LoadedRun();
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0)
        << "the stray temporary is not mistaken for the save";
    // The two are the half-written file and the link. The folder has the same prefix but is left
    // where it is, and the list of names below confirms it.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "removed 2"));
    EXPECT_EQ(manager.SaveData()->GetObjectData(1)->paid_block_num, 30);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"savedata.json", prefix + "folder", "victim.txt"}));
    EXPECT_EQ(ReadText(m_Data.Path() / "victim.txt"), "victim");
}

TEST_F(SaveDataManagerTest, TheTemporaryIsNeverOpenedThroughALinkPlacedInItsWay) {
    m_Data.Write("savedata.json", EXAMPLE);
    m_Data.Write("victim.txt", "victim");
    // Links under every name the writer of this process may try next.
    const std::string prefix = AtomicFile::TemporaryPrefix(SavePath());
    // The names are built from the prefix, the process id and a running number, with numbers 0 to
    // 2999 taken. A temporary opened under one of them without insisting on a new file would write
    // through the link into victim.txt.
    for (int i = 0; i < 3000; ++i)
        fs::create_symlink(m_Data.Path() / "victim.txt",
                           m_Data.Path() / fmt::format("{}{}-{}", prefix, ::getpid(), i));
    std::string error;
    // The result is not checked, since either outcome is allowed: an attempt may give up and leave
    // the old save, or find a free name and replace it. The save must then be one of the two texts
    // in full, and never a mixture.
    for (int attempt = 0; attempt < 5; ++attempt)
        AtomicFile::Write(SavePath(), "new", error);
    EXPECT_EQ(ReadText(m_Data.Path() / "victim.txt"), "victim");
    const std::string saved = ReadText(SavePath());
    EXPECT_TRUE(saved == EXAMPLE || saved == "new") << saved;
}

TEST_F(SaveDataManagerTest, SavingReplacesTheFileInsteadOfWritingIntoIt) {
    m_Data.Write("savedata.json", EXAMPLE);
    // A second name for the old file: a write into the file would show through it.
    const fs::path oldName = m_Data.Path() / "old.json";
    fs::create_hard_link(SavePath(), oldName);
    SaveDataManager& manager = LoadedRun();
    manager.SaveData()->AddClearCount();
    ASSERT_TRUE(Save(manager));
    EXPECT_EQ(ReadText(oldName), EXAMPLE);
    EXPECT_NE(ReadText(SavePath()), EXAMPLE);
    // The names no longer lead to the same file: the new content was put in place under the save
    // path, and the old file lives on under its second name.
    EXPECT_FALSE(fs::equivalent(oldName, SavePath()));
}

// A write that fails keeps the old file and the record, says so once, stays quiet while it keeps
// failing (it is tried again each interval), and says when it works again.
TEST_F(SaveDataManagerTest, AFailingWriteIsReportedOnceAndTriedAgainUntilItWorks) {
    m_Data.Write("savedata.json", EXAMPLE);
    SaveDataManager& manager = LoadedRun();
    // A folder with content in place of the file: the rename over it fails.
    fs::remove(SavePath());
    m_Data.Write("savedata.json/inside", "x");
    manager.SaveData()->AddNewObjectData(9, State::Opened, 2);
    const std::string before = manager.SaveData()->ToJson();

    LogCapture log;
    EXPECT_FALSE(Save(manager));
    // 300 frames are five seconds, or about ten intervals, so a message for each failed attempt
    // would give about ten errors.
    for (int i = 0; i < 300; ++i) {
        manager.SaveData()->AddNewObjectData(9, State::Opened, i);
        manager.SaveCurrentProgress();
        Frames(1);
    }
    manager.Flush();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "five seconds of failing writes, one line";
    EXPECT_TRUE(log.Contains(LogLevel::Error, SavePath().string()));
    EXPECT_EQ(ReadText(SavePath() / "inside"), "x");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"savedata.json"}) << "no temporary is left behind";

    // Once the obstacle is gone the retry succeeds without another change.
    fs::remove_all(SavePath());
    // Only frames run here, with no new request: the save that failed is still due and is tried
    // again when the next interval is over.
    Frames(40);
    ASSERT_TRUE(manager.Flush());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "written again"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The file holds the record as it is now, with the changes made during the failures, and not
    // the snapshot of the first failed attempt.
    EXPECT_EQ(ReadText(SavePath()), manager.SaveData()->ToJson());
}

TEST_F(SaveDataManagerTest, AReadOnlyFolderKeepsTheOldFileWithOneError) {
    m_Data.Write("savedata.json", EXAMPLE);
    // Mode 0555 lets the folder be read but not changed. The old save can be loaded, but neither a
    // temporary can be created beside it nor the file be replaced.
    const bool ok = RunUnprivileged(m_Data.Path(), 0555, [this] {
        SaveDataManager& manager = LoadedRun();
        LogCapture log;
        // Two seconds, or four intervals, with a changed clear count in every frame.
        for (int i = 0; i < 120; ++i) {
            manager.SaveData()->AddClearCount();
            manager.SaveCurrentProgress();
            Frames(1);
        }
        const bool failed = !manager.Flush();
        // Closing the world may try one more write, so it ends before the errors are counted and
        // the file is compared.
        m_World.reset();
        return failed && log.Count(LogLevel::Error) == 1 && ReadText(SavePath()) == EXAMPLE;
    });
    ::chmod(m_Data.Path().c_str(), 0755);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadText(SavePath()), EXAMPLE);
}

TEST_F(SaveDataManagerTest, SavingWithoutARecordWritesNothing) {
    m_Data.Write("savedata.json", EXAMPLE);
    // Nothing has been loaded, so there is no record. A save that wrote an empty one in its place
    // would wipe out the progress in the file.
    SaveDataManager& manager = NewRun();
    LogCapture log;
    manager.SaveCurrentProgress();
    manager.Flush();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(ReadText(SavePath()), EXAMPLE);
}

// The file follows the record at the end of a frame, at most once per interval while counts
// change, at once for a change that matters; quitting and the window going away write too.
TEST_F(SaveDataManagerTest, WritesFollowTheIntervalAndChangesThatMatterGoAtOnce) {
    SaveDataManager& manager = LoadedRun();
    // Three seconds of a count changing every frame: one write per half second.
    for (int frame = 0; frame < 180; ++frame) {
        manager.SaveData()->AddNewObjectData(1, State::Opened, frame);
        manager.SaveCurrentProgress();
        Frames(1);
        // Frames here are far shorter than real ones: let each write land, or newer snapshots
        // would replace waiting ones and hide how many were handed over.
        manager.WaitForWriter();
    }
    ASSERT_TRUE(manager.Flush());
    // Three seconds hold six intervals of half a second. The first change need not wait for one,
    // and Flush may add a last write, so up to eight are accepted.
    EXPECT_GE(manager.SaveFilesWritten(), 6);
    EXPECT_LE(manager.SaveFilesWritten(), 8);
    EXPECT_EQ(ReadText(SavePath()), manager.SaveData()->ToJson());

    struct Case {
        const char* name;
        std::function<void()> ask;
        bool writtenAtOnce;
    };
    // The last column tells whether the file equals the record at the moment of asking, after a
    // single frame.
    const Case cases[] = {
        {"a count", [&] { manager.SaveCurrentProgress(); }, false},
        {"a change that matters", [&] { manager.SaveCurrentProgressAtOnce(); }, true},
        {"the run ending",
         [&] {
             manager.SaveCurrentProgress();
             // The loop tells its listeners that the player may be leaving when a run ends (as when
             // the window goes away): a run of no frames ends at once.
             TestSupport::TempAssets assets;
             // The application needs a scene to start with, even for a run that ends before its
             // first frame.
             assets.Write("Scenes/Empty.json", R"({"name": "Empty"})");
             ApplicationOptions options;
             options.frames = 0;
             Application app(options);
             app.SetBuildScenes({"Scenes/Empty"}, {"Empty"});
             EXPECT_EQ(app.Run(), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts a fresh interval for each case, so that an ordinary request has to wait and only
        // the reason under test can make it go at once.
        ASSERT_TRUE(Save(manager));
        // Right after a write: changed, asked for, one frame.
        manager.SaveData()->AddNewObjectData(2, State::Completed, 0);
        c.ask();
        const std::string asked = manager.SaveData()->ToJson();
        Frames(1);
        // A later change that nobody asked to save: Flush writes it only if nothing was handed over.
        manager.SaveData()->AddClearCount();
        // The extra clear tells the cases apart. After a plain count nothing has been handed over,
        // so Flush writes the record with that clear and the file differs from what was asked.
        // After a change that matters the earlier snapshot was already taken, and the file equals
        // it.
        manager.Flush();
        EXPECT_EQ(ReadText(SavePath()) == asked, c.writtenAtOnce);
        // Puts the object back to Opened, so that completing it is a real change again in the next
        // case.
        manager.SaveData()->AddNewObjectData(2, State::Opened, 0);
        ASSERT_TRUE(Save(manager));
    }

    // Quitting: the world goes, the pending change reaches the disk.
    manager.SaveData()->SetClearCount(42);
    // No frame follows this request, so only the end of the world can bring the 42 to the file.
    manager.SaveCurrentProgress();
    m_World.reset();
    EXPECT_EQ(LoadedRun().SaveData()->clear_count, 42);
}

TEST_F(SaveDataManagerTest, DeleteRemovesTheFileButNotTheRecord) {
    m_Data.Write("savedata.json", EXAMPLE);
    SaveDataManager& manager = LoadedRun();
    // The record now has a clear count of 2 while the file still says 1, and the request below
    // leaves a save waiting when the file is deleted.
    manager.SaveData()->AddClearCount();
    manager.SaveCurrentProgress();
    LogCapture log;
    SaveDataManager::DeleteSaveData();
    // More than one interval passes, enough for the waiting save to bring the file back if it had
    // not been dropped.
    Frames(40);
    EXPECT_FALSE(fs::exists(SavePath())) << "a save still waiting is dropped with the file";
    EXPECT_EQ(manager.SaveData()->clear_count, 2);
    SaveDataManager::DeleteSaveData();
    EXPECT_TRUE(log.Lines().empty()) << "deleting a missing file is no error";
}

TEST_F(SaveDataManagerTest, LockCheckNeedsAnExclusiveLock) {
    EXPECT_TRUE(SaveDataManager::IsSaveFileLocked()) << "a missing file counts as locked";
    m_Data.Write("savedata.json", EXAMPLE);
    EXPECT_FALSE(SaveDataManager::IsSaveFileLocked());

    // An exclusive lock is refused while anyone else holds a lock of either kind. The shared
    // holder matters because a check that asked only for a shared lock would succeed beside it and
    // call the file free.
    for (int lock : {LOCK_EX, LOCK_SH}) {
        SCOPED_TRACE(lock == LOCK_EX ? "exclusive holder" : "shared holder");
        // A flock belongs to the opened file and not to the process, so this second opening stands
        // in the way of the check just as another program would. Closing it gives the lock up.
        int holder = ::open(SavePath().c_str(), O_RDONLY);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, lock), 0);
        EXPECT_TRUE(SaveDataManager::IsSaveFileLocked());
        ::close(holder);
        EXPECT_FALSE(SaveDataManager::IsSaveFileLocked()) << "the check itself leaves no lock behind";
    }
    EXPECT_EQ(ReadText(SavePath()), EXAMPLE);
}
