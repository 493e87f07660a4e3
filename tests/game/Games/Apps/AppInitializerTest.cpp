/*
 * Runs the start-up sequence frame by frame with real managers and temporary files. Init begins
 * it, and repeated Update calls carry it on: the save record is loaded first, then the object
 * table is requested and awaited, after which IsInitialized turns true and further calls change
 * nothing. An InitDriver component makes those calls from its own Update, so most tests only
 * create the managers and run frames. The initializer and the persistent data path are shared by
 * the whole process, so the fixture resets both around each test.
 */
#include "Games/Apps/AppInitializer.h"
#include "Games/DataTables/ObjectTable.h"
#include "Games/Saves/SaveDataManager.h"
#include "Libraries/Files/ResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;
using Games::Apps::AppInitializer;
using Games::DataTables::ObjectTable;
using Games::Saves::SaveDataManager;
using Libraries::Files::ResourcesManager;

namespace {

const char* TABLE = R"({"Elements": [
    {"Id": 1, "ProductionLimit": 20, "Production": 2, "CompletedIds": [], "NeedBlockNum": 0},
    {"Id": 2, "ProductionLimit": 20, "Production": 2, "CompletedIds": [1], "NeedBlockNum": 30}
]})";

// Stands for the first scene controller: Init in its first frame, then Update every frame.
class InitDriver : public Behaviour {
public:
    // Counts the driver's Update calls; initializedAtUpdate keeps the 1-based call in which
    // start-up was first seen finished, and 0 until then.
    int updates = 0;
    int initializedAtUpdate = 0;

protected:
    void Update() override {
        // The post-increment makes this true on the first call only, so Init runs once and is
        // followed by Update in the same frame.
        if (updates++ == 0)
            AppInitializer::Instance().Init();
        AppInitializer::Instance().Update();
        if (initializedAtUpdate == 0 && AppInitializer::Instance().IsInitialized())
            initializedAtUpdate = updates;
    }
};

class AppInitializerTest : public TestSupport::WorldTest {
protected:
    // Both steps come before any manager exists, so a test starts with a fresh initializer and
    // reads its save from m_Data.
    AppInitializerTest() {
        AppInitializer::ResetInstance();
        Paths::SetPersistentDataPath(m_Data.Path());
    }
    // The path is cleared while m_Data still exists, so later tests are not left pointing at this
    // test's folder.
    ~AppInitializerTest() override {
        AppInitializer::ResetInstance();
        Paths::SetPersistentDataPath({});
    }

    // Call this before CreateDriver unless the test is about a manager that is absent in the first
    // frame.
    void CreateManagers(bool withSaves = true) {
        SceneObject::Create("ResourcesManager")->AddComponent<ResourcesManager>();
        if (withSaves)
            SceneObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
        SceneObject::Create("ObjectTable")->AddComponent<ObjectTable>();
    }
    InitDriver& CreateDriver() { return *SceneObject::Create("Boot")->AddComponent<InitDriver>(); }
    void WriteTable(const std::string& text) { m_Assets.Write("Resources/DataTable/ObjectTable.json", text); }
    void RunUntilInitialized(int maxFrames = 10) {
        // Gives up after maxFrames without failing, so callers have to assert IsInitialized
        // themselves.
        for (int i = 0; i < maxFrames && !AppInitializer::Instance().IsInitialized(); ++i)
            Frame();
    }

    TestSupport::TempAssets m_Assets;
    TestSupport::TempDir m_Data;
};

} // namespace

TEST_F(AppInitializerTest, LoadsTheSaveThenTheTableOverLaterFrames) {
    WriteTable(TABLE);
    // A count of 4 differs from the 0 of a fresh record, so it can only come from this file.
    m_Data.Write("savedata.json", R"({"object_data":[],"clear_count":4})");
    CreateManagers();
    InitDriver& driver = CreateDriver();

    // One frame is enough for the save, which is read at once, but not for the table, whose text
    // is still on its way.
    Frame();
    EXPECT_EQ(driver.updates, 1);
    EXPECT_TRUE(SaveDataManager::Instance()->IsLoaded()) << "the save is loaded in the first frame";
    EXPECT_EQ(SaveDataManager::Instance()->SaveData()->clear_count, 4);
    EXPECT_EQ(ResourcesManager::Instance()->RunningTaskCount(), 1) << "the table's text is requested";
    EXPECT_FALSE(ObjectTable::Instance()->IsLoaded());
    EXPECT_FALSE(AppInitializer::Instance().IsInitialized());

    RunUntilInitialized();
    ASSERT_TRUE(AppInitializer::Instance().IsInitialized());
    EXPECT_GE(driver.initializedAtUpdate, 2) << "never in the first Update";
    ASSERT_NE(ObjectTable::Instance()->GetData(2), nullptr);
    EXPECT_EQ(ObjectTable::Instance()->GetData(2)->NeedBlockNum, 30);
}

TEST_F(AppInitializerTest, ASaveLoadedBeforeIsNotLoadedAgain) {
    WriteTable(TABLE);
    CreateManagers();
    SaveDataManager* saves = SaveDataManager::Instance();
    saves->LoadSaveData();
    saves->SaveData()->AddClearCount();
    const Games::Saves::SaveData* record = saves->SaveData();
    // Written after the record was loaded and raised from 0 to 1. Loading again would give 9, or a
    // record at another address.
    m_Data.Write("savedata.json", R"({"object_data":[],"clear_count":9})");

    CreateDriver();
    RunUntilInitialized();
    ASSERT_TRUE(AppInitializer::Instance().IsInitialized());
    EXPECT_EQ(saves->SaveData(), record);
    EXPECT_EQ(saves->SaveData()->clear_count, 1);
}

TEST_F(AppInitializerTest, InitAndUpdateDoNothingOnceInitialized) {
    WriteTable(TABLE);
    CreateManagers();
    InitDriver& driver = CreateDriver();
    RunUntilInitialized();
    ASSERT_TRUE(AppInitializer::Instance().IsInitialized());
    const int finishedAt = driver.updates;

    // Anything that reloaded would now see different data or restart the table's load.
    WriteTable(R"({"Elements": [{"Id": 7, "ProductionLimit": 1, "Production": 1, "NeedBlockNum": 1}]})");
    m_Data.Write("savedata.json", R"({"object_data":[],"clear_count":9})");
    // Changed in memory only, so a reload would bring back the 9 from the file.
    SaveDataManager::Instance()->SaveData()->SetClearCount(3);
    // Called by hand because the driver calls Init in its first update only.
    AppInitializer::Instance().Init();
    AppInitializer::Instance().Update();
    Frames(5);
    // Shows that the driver went on calling Update during the five frames, so the unchanged data
    // below means something.
    EXPECT_GT(driver.updates, finishedAt);
    EXPECT_TRUE(AppInitializer::Instance().IsInitialized());
    EXPECT_TRUE(ObjectTable::Instance()->IsLoaded());
    EXPECT_EQ(ResourcesManager::Instance()->RunningTaskCount(), 0);
    EXPECT_NE(ObjectTable::Instance()->GetData(2), nullptr);
    EXPECT_EQ(ObjectTable::Instance()->GetData(7), nullptr);
    EXPECT_EQ(SaveDataManager::Instance()->SaveData()->clear_count, 3);
}

TEST_F(AppInitializerTest, UpdateBeforeInitDoesNothing) {
    WriteTable(TABLE);
    CreateManagers();
    // No driver is created here, so nothing has called Init and the managers must stay untouched.
    AppInitializer::Instance().Update();
    Frames(3);
    EXPECT_FALSE(SaveDataManager::Instance()->IsLoaded());
    EXPECT_FALSE(AppInitializer::Instance().IsInitialized());
}

// A missing table is reported and start-up goes on with no objects, instead of hanging behind the
// covering fade.
TEST_F(AppInitializerTest, MissingTableIsReportedAndStartUpGoesOn) {
    CreateManagers();
    CreateDriver();
    LogCapture log;
    // A fixed 30 frames instead of stopping at IsInitialized, so a repeated load would have time
    // to show.
    Frames(30);
    EXPECT_TRUE(AppInitializer::Instance().IsInitialized());
    EXPECT_TRUE(SaveDataManager::Instance()->IsLoaded());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ファイルのロードに失敗しました. Path[DataTable/ObjectTable]"));
    EXPECT_EQ(ResourcesManager::Instance()->RunningTaskCount(), 0) << "no retry";
}

TEST_F(AppInitializerTest, MissingManagerIsReportedOnceAndWaitedFor) {
    WriteTable(TABLE);
    CreateManagers(false);
    CreateDriver();
    LogCapture log;
    Frames(5);
    EXPECT_FALSE(AppInitializer::Instance().IsInitialized());
    // One error after five frames: the wait goes on each frame, but the report is not repeated.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SaveDataManager"));

    // The driver does not call Init again, so Update alone has to notice the new manager and carry
    // on.
    SceneObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    RunUntilInitialized();
    EXPECT_TRUE(AppInitializer::Instance().IsInitialized());
    EXPECT_TRUE(SaveDataManager::Instance()->IsLoaded());
}
