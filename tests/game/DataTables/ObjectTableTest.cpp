/*
 * Exercises ObjectTable against JSON written to temporary assets: loading over several frames,
 * lookup by id, the row conditions, and the refusal of malformed text. LoadTable only records a
 * request. ManagedUpdate starts the read through ResourcesManager, Frame lets the text arrive, and
 * a further ManagedUpdate returns the table's state machine to Idle. The tests call ManagedUpdate
 * by hand, so they can look at the table between those steps. The last test sends the game's own
 * table down the same path and checks that its rows agree with each other.
 */
#include "Games/DataTables/ObjectTable.h"
#include "Libraries/Files/ResourcesManager.h"
#include "engine/core/Log.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <set>

using namespace Engine;
using Games::DataTables::ObjectTable;
using Libraries::Files::ResourcesManager;

namespace {

// Names the file WriteTable creates, without the Resources/ prefix and the .json extension, so the
// two must change together.
constexpr const char* PATH = "DataTable/ObjectTable";

// The second Id 2 row carries values of 99 and 9, so a lookup that picked it would show at once.
// Id 3 leaves out CompletedIds, which must still parse.
const char* TABLE = R"({"Elements": [
    {"Id": 1, "ProductionLimit": 20, "Production": 0, "CompletedIds": [0, 0], "NeedBlockNum": 0},
    {"Id": 2, "ProductionLimit": 10, "Production": 3, "CompletedIds": [0, 1], "NeedBlockNum": 30},
    {"Id": 3, "ProductionLimit": 5, "Production": 1, "NeedBlockNum": 12},
    {"Id": 2, "ProductionLimit": 99, "Production": 9, "CompletedIds": [], "NeedBlockNum": 99}
]})";

// Shows the load machine's state.
class ProbeTable : public ObjectTable {
public:
    // Casts the machine's current state back to the enum, so tests can compare it with named
    // states.
    State CurrentState() const { return static_cast<State>(m_StateManager->CurrState()); }
};

class ObjectTableTest : public TestSupport::WorldTest {
protected:
    // Init runs here, so each test can go straight to LoadTable. The ResourcesManager is in place
    // before any load is requested.
    ObjectTableTest() {
        m_Resources = SceneObject::Create("ResourcesManager")->AddComponent<ResourcesManager>();
        m_Table = SceneObject::Create("ObjectTable")->AddComponent<ProbeTable>();
        m_Table->Init();
    }

    void WriteTable(const std::string& text) { m_Assets.Write("Resources/DataTable/ObjectTable.json", text); }
    // Requests the load and runs frames until it is loaded; the number of frames it took.
    int LoadAndWait(const std::string& path = PATH, int maxFrames = 10) {
        m_Table->LoadTable(path);
        m_Table->ManagedUpdate();
        int frames = 0;
        // The frame limit makes a failed load return maxFrames instead of looping forever, so
        // callers still have to check IsLoaded.
        while (!m_Table->IsLoaded() && frames < maxFrames) {
            Frame();
            // Stepped after the frame, so the machine sees a load that this frame completed before
            // the loop ends.
            m_Table->ManagedUpdate();
            ++frames;
        }
        return frames;
    }

    TestSupport::TempAssets m_Assets;
    // Borrowed pointers that the fixture does not delete; m_Table must not be used once its scene
    // object is destroyed.
    ResourcesManager* m_Resources = nullptr;
    ProbeTable* m_Table = nullptr;
};

} // namespace

TEST_F(ObjectTableTest, LoadStartsOnceAndCompletesOnALaterFrame) {
    WriteTable(TABLE);
    EXPECT_EQ(m_Table->CurrentState(), ObjectTable::State::Idle);
    m_Table->LoadTable(PATH);
    EXPECT_EQ(m_Resources->RunningTaskCount(), 0) << "nothing starts before the next ManagedUpdate";
    m_Table->ManagedUpdate();
    EXPECT_EQ(m_Table->CurrentState(), ObjectTable::State::Loading);
    EXPECT_EQ(m_Resources->RunningTaskCount(), 1);
    EXPECT_FALSE(m_Table->IsLoaded());
    // No Frame runs between these steps, so the first task stays outstanding and a second request
    // would raise the count to 2.
    for (int i = 0; i < 3; ++i)
        m_Table->ManagedUpdate();
    EXPECT_EQ(m_Resources->RunningTaskCount(), 1) << "no further load is started";
    EXPECT_EQ(m_Table->Elements(), nullptr);

    int frames = 0;
    // Unlike LoadAndWait, this loop leaves out ManagedUpdate, which shows that the arriving text
    // itself marks the table as loaded, not the state machine.
    while (!m_Table->IsLoaded() && frames < 10) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(m_Table->IsLoaded());
    EXPECT_GE(frames, 1);
    EXPECT_EQ(m_Table->CurrentState(), ObjectTable::State::Loading) << "loaded before the machine sees it";
    m_Table->ManagedUpdate();
    EXPECT_EQ(m_Table->CurrentState(), ObjectTable::State::Idle);
    EXPECT_EQ(m_Resources->RunningTaskCount(), 0);

    ASSERT_NE(m_Table->Elements(), nullptr);
    // Both Id 2 rows are kept in Elements; only GetData passes over the later one.
    ASSERT_EQ(m_Table->Elements()->size(), 4u);
    const ObjectTable::Data* row = m_Table->GetData(2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ProductionLimit, 10);
    EXPECT_EQ(row->Production, 3);
    EXPECT_EQ(row->CompletedIds, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(row->NeedBlockNum, 30);
}

TEST_F(ObjectTableTest, LookupsGoByIdAndTheEarlierRowWins) {
    WriteTable(TABLE);
    EXPECT_EQ(m_Table->GetData(1), nullptr) << "nothing before the load";
    LoadAndWait();
    ASSERT_TRUE(m_Table->IsLoaded());
    ASSERT_NE(m_Table->GetData(2), nullptr);
    EXPECT_EQ(m_Table->GetData(2)->NeedBlockNum, 30);
    // Id 3 sits at index 2, while index 3 holds the repeated Id 2, so a lookup by position would
    // fail here.
    EXPECT_EQ(m_Table->GetData(3)->Id, 3);
    EXPECT_EQ(m_Table->GetData(4), nullptr);
    EXPECT_EQ(m_Table->GetData(0), nullptr);
}

TEST_F(ObjectTableTest, RowConditions) {
    WriteTable(TABLE);
    LoadAndWait();
    ASSERT_TRUE(m_Table->IsLoaded());
    // Row 1 meets all three: it lists prerequisite 1, needs 30 blocks and has Production 3. Row 0
    // has Production 0, so its ProductionLimit of 20 does not make it produce.
    struct Case {
        int row;
        bool appearance;
        bool complete;
        bool production;
    };
    // Row 0: only zero prerequisites, nothing needed, no production; row 2: no CompletedIds key.
    const Case cases[] = {{0, false, false, false}, {1, true, true, true}, {2, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The case's row is an index into Elements, not an Id: index 1 is the row with Id 2.
        const ObjectTable::Data& row = (*m_Table->Elements())[static_cast<size_t>(c.row)];
        EXPECT_EQ(row.HaveAppearanceCondition(), c.appearance);
        EXPECT_EQ(row.HaveCompleteCondition(), c.complete);
        EXPECT_EQ(row.CanProduction(), c.production);
    }
}

TEST_F(ObjectTableTest, LoadingAgainIsNotLoadedUntilTheNewTextIsRead) {
    WriteTable(TABLE);
    LoadAndWait();
    ASSERT_TRUE(m_Table->IsLoaded());
    m_Table->ManagedUpdate();
    WriteTable(R"({"Elements": [{"Id": 5, "ProductionLimit": 1, "Production": 1, "NeedBlockNum": 2}]})");

    // The old rows are withdrawn by the request itself, before any ManagedUpdate or Frame has run.
    m_Table->LoadTable(PATH);
    EXPECT_FALSE(m_Table->IsLoaded());
    EXPECT_EQ(m_Table->GetData(2), nullptr);
    // Requests the same path a second time before the first request was taken up; the load must
    // still complete.
    EXPECT_GE(LoadAndWait(), 1);
    ASSERT_TRUE(m_Table->IsLoaded());
    // Id 2 stays absent after the new text is read, so the rows are replaced, not merged.
    EXPECT_EQ(m_Table->GetData(2), nullptr);
    ASSERT_NE(m_Table->GetData(5), nullptr);
    EXPECT_EQ(m_Table->Elements()->size(), 1u);
}

TEST_F(ObjectTableTest, MissingResourceIsReportedAndNeverLoads) {
    LogCapture log;
    LoadAndWait("DataTable/Missing", 20);
    EXPECT_FALSE(m_Table->IsLoaded());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ファイルのロードに失敗しました. Path[DataTable/Missing]"));
    EXPECT_EQ(m_Resources->RunningTaskCount(), 0);
}

TEST_F(ObjectTableTest, TableDestroyedBeforeItsTextArrivesIsLeftAlone) {
    WriteTable(TABLE);
    m_Table->LoadTable(PATH);
    m_Table->ManagedUpdate();
    World().Destroy(m_Table->GetSceneObject());
    // Capturing starts after the destruction, so only what the late text causes is counted.
    // m_Table is dangling from here on.
    LogCapture log;
    Frames(5);
    EXPECT_EQ(m_Resources->RunningTaskCount(), 0) << "the load finished";
    EXPECT_EQ(ObjectTable::Instance(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

namespace {

// The name becomes part of the gtest name, so it must be unique and hold no spaces or dashes.
struct BadTable {
    const char* name;
    const char* text;
    const char* report; // the part of the error line that says where
};

// WithParamInterface adds GetParam to the existing fixture without bringing in a second
// testing::Test base, as TestWithParam would.
class BadObjectTableTest : public ObjectTableTest, public testing::WithParamInterface<BadTable> {};

} // namespace

TEST_P(BadObjectTableTest, IsReportedWithItsPositionAndStaysNotLoaded) {
    WriteTable(GetParam().text);
    LogCapture log;
    LoadAndWait(PATH, 10);
    EXPECT_FALSE(m_Table->IsLoaded());
    // In PrerequisiteNotAnInteger the row with Id 1 is well formed and is still not offered: one
    // bad row refuses the whole table.
    EXPECT_EQ(m_Table->GetData(1), nullptr);
    EXPECT_EQ(m_Table->Elements(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(PATH) + ": " + GetParam().report))
        << (log.Lines().empty() ? "no line" : log.Lines().front().text);
}

// Byte positions count from 1: in TrailingComma the stray brace is the 24th character, and
// Truncated has 22 characters, so its error is at 23, just past the end. Path indices count from
// 0, so /Elements/1/CompletedIds/1 is the second entry of the second row. A missing key is
// reported at its row, an unknown one at its own path.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadObjectTableTest,
    testing::Values(
        BadTable{"TrailingComma", R"({"Elements": [{"Id": 1,}]})", "not valid JSON at byte 24"},
        BadTable{"Truncated", R"({"Elements": [{"Id": 1)", "not valid JSON at byte 23"},
        BadTable{"NotAnObject", "[]", "/: expected one object"},
        BadTable{"NoElements", R"({"Rows": []})", "/Rows: unknown key"},
        BadTable{"ElementsNotAnArray", R"({"Elements": {"Id": 1}})", "/Elements: expected an array"},
        BadTable{"RowNotAnObject", R"({"Elements": [1]})", "/Elements/0: expected an object"},
        BadTable{"IdNotAnInteger",
                 R"({"Elements": [{"Id": "1", "ProductionLimit": 1, "Production": 1, "NeedBlockNum": 1}]})",
                 "/Elements/0/Id: expected an integer"},
        BadTable{
            "PrerequisiteNotAnInteger",
            R"({"Elements": [{"Id": 1, "ProductionLimit": 1, "Production": 1, "NeedBlockNum": 1},)"
            R"({"Id": 2, "ProductionLimit": 1, "Production": 1, "NeedBlockNum": 1, "CompletedIds": [1, "x"]}]})",
            "/Elements/1/CompletedIds/1: expected an integer"},
        BadTable{"MissingId", R"({"Elements": [{"ProductionLimit": 1, "Production": 1, "NeedBlockNum": 1}]})",
                 "/Elements/0: missing key Id"},
        BadTable{"MisspelledKey",
                 R"({"Elements": [{"Id": 1, "ProductionLimit": 1, "Production": 1, "NeedBlocknum": 1}]})",
                 "/Elements/0/NeedBlocknum: unknown field"}),
    [](const testing::TestParamInfo<BadTable>& param) { return std::string(param.param.name); });

class ShippedObjectTableTest : public TestSupport::WorldTest {};

TEST_F(ShippedObjectTableTest, LoadsAndEveryPrerequisiteIsARow) {
    SceneObject::Create("ResourcesManager")->AddComponent<ResourcesManager>();
    ObjectTable* table = SceneObject::Create("ObjectTable")->AddComponent<ObjectTable>();
    table->Init();
    LogCapture log;
    table->LoadTable(PATH);
    // ManagedUpdate comes first here because the request has to be taken up before a frame can
    // bring the text.
    for (int i = 0; i < 10 && !table->IsLoaded(); ++i) {
        table->ManagedUpdate();
        Frame();
    }
    ASSERT_TRUE(table->IsLoaded());
    EXPECT_TRUE(log.Lines().empty());
    std::set<int> ids;
    bool hasStart = false;
    for (const ObjectTable::Data& row : *table->Elements()) {
        // Zero means "no prerequisite" in CompletedIds, so a row with Id 0 could not be waited
        // for.
        EXPECT_NE(row.Id, 0);
        // insert gives false for an id already seen; GetData would silently hide that later row.
        EXPECT_TRUE(ids.insert(row.Id).second) << "id " << row.Id << " used twice";
        EXPECT_GE(row.ProductionLimit, 0);
        EXPECT_GE(row.Production, 0);
        EXPECT_GE(row.NeedBlockNum, 0);
        hasStart = hasStart || !row.HaveAppearanceCondition();
    }
    EXPECT_TRUE(hasStart) << "some object must be there from the start";
    // A second pass, because a row may wait for one that comes after it and ids is complete only
    // now.
    for (const ObjectTable::Data& row : *table->Elements())
        for (int32_t need : row.CompletedIds)
            if (need != 0) {
                EXPECT_TRUE(ids.count(need)) << "row " << row.Id << " waits for a missing id " << need;
            }
}
