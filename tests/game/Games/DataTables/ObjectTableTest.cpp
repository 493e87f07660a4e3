/*
 * These tests drive an ObjectTable through its whole load by hand: a JSON text is written to
 * temporary assets, LoadTable records the request, ManagedUpdate starts a resource task, and Frame
 * lets that task finish. A probe subclass exposes the load state, and a shared helper repeats the
 * sequence until IsLoaded is true. Later groups feed in broken texts, bad rows and faulty
 * prerequisites, then compare both the surviving rows and the captured log lines.
 * CheckPrerequisites is also called directly on rows built in memory. The last test loads the
 * table without writing a temporary one and checks the data itself.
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

constexpr const char* PATH = "DataTable/ObjectTable";

// The table covers several cases at once. Id 2 occurs twice with different numbers, so a lookup
// shows which row won: NeedBlockNum 30 means the earlier one, 99 the later. Row 0 has only zeros
// in CompletedIds, and the row with Id 3 has no such key at all.
const char* TABLE = R"({"Elements": [
    {"Id": 1, "ProductionLimit": 20, "Production": 0, "CompletedIds": [0, 0], "NeedBlockNum": 0},
    {"Id": 2, "ProductionLimit": 10, "Production": 3, "CompletedIds": [0, 1], "NeedBlockNum": 30},
    {"Id": 3, "ProductionLimit": 5, "Production": 1, "NeedBlockNum": 12},
    {"Id": 2, "ProductionLimit": 99, "Production": 9, "CompletedIds": [], "NeedBlockNum": 99}
]})";

// Shows the load machine's state.
class ProbeTable : public ObjectTable {
public:
    // The state machine hands out a plain number; the cast turns it back into the enum so that the
    // expectations can name Idle and Loading.
    State CurrentState() const { return static_cast<State>(m_StateManager->CurrState()); }
};

class ObjectTableTest : public TestSupport::WorldTest {
protected:
    // Init is called by hand here, so each test begins with an idle table that has requested
    // nothing. The base class has already set up the world in which both objects are created.
    ObjectTableTest() {
        m_Resources = SceneObject::Create("ResourcesManager")->AddComponent<ResourcesManager>();
        m_Table = SceneObject::Create("ObjectTable")->AddComponent<ProbeTable>();
        m_Table->Init();
    }

    // The text goes to the .json file that the resource path PATH stands for. A test may call this
    // again between loads to replace the table; a load requested afterwards reads the new text.
    void WriteTable(const std::string& text) { m_Assets.Write("Resources/DataTable/ObjectTable.json", text); }
    // What the table's lines name: the file, not the resource path.
    std::string File() const { return (m_Assets.Path() / "Resources/DataTable/ObjectTable.json").string(); }
    // Requests the load and runs frames until it is loaded; the number of frames it took.
    int LoadAndWait(const std::string& path = PATH, int maxFrames = 10) {
        // LoadTable only notes the request. The ManagedUpdate after it moves the machine to
        // Loading and starts the task, so without that call the frames below would have nothing to
        // finish.
        m_Table->LoadTable(path);
        m_Table->ManagedUpdate();
        int frames = 0;
        // Frame advances the resource task but not the table's state machine, hence the explicit
        // ManagedUpdate in each round. The frame limit turns a load that does not finish into a
        // failed IsLoaded check in the caller instead of an endless loop.
        while (!m_Table->IsLoaded() && frames < maxFrames) {
            Frame();
            m_Table->ManagedUpdate();
            ++frames;
        }
        return frames;
    }

    TestSupport::TempAssets m_Assets;
    ResourcesManager* m_Resources = nullptr;
    ProbeTable* m_Table = nullptr;
};

} // namespace

// Walks the load one step at a time instead of using LoadAndWait, because the states between the
// steps are what is checked: requested, loading, loaded but still in Loading, and idle again.
TEST_F(ObjectTableTest, LoadStartsOnceAndCompletesOnALaterFrame) {
    WriteTable(TABLE);
    EXPECT_EQ(m_Table->CurrentState(), ObjectTable::State::Idle);
    m_Table->LoadTable(PATH);
    EXPECT_EQ(m_Resources->RunningTaskCount(), 0) << "nothing starts before the next ManagedUpdate";
    m_Table->ManagedUpdate();
    EXPECT_EQ(m_Table->CurrentState(), ObjectTable::State::Loading);
    EXPECT_EQ(m_Resources->RunningTaskCount(), 1);
    EXPECT_FALSE(m_Table->IsLoaded());
    // Further updates while the task is running must leave it as the single task. Elements stays
    // null during this time, which tells a table still loading from one that loaded with no rows.
    for (int i = 0; i < 3; ++i)
        m_Table->ManagedUpdate();
    EXPECT_EQ(m_Resources->RunningTaskCount(), 1) << "no further load is started";
    EXPECT_EQ(m_Table->Elements(), nullptr);

    int frames = 0;
    // Only frames run here, with no ManagedUpdate. The rows therefore become available while the
    // machine is still in Loading, and one more update is needed to bring it back to Idle.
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
    // Four rows are in the text, but the second one with Id 2 is dropped, which leaves three. The
    // values checked below are those of the earlier row: limit 10, not 99.
    ASSERT_EQ(m_Table->Elements()->size(), 3u) << "the row with a used id is dropped";
    const ObjectTable::Data* row = m_Table->GetData(2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ProductionLimit, 10);
    EXPECT_EQ(row->Production, 3);
    EXPECT_EQ(row->CompletedIds, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(row->NeedBlockNum, 30);
}

// Lookups compare the Id field and not the position: GetData(3) finds the third row by its Id,
// while 4 and 0 match no row and give null. Before the load each lookup gives null as well.
TEST_F(ObjectTableTest, LookupsGoByIdAndTheEarlierRowWins) {
    WriteTable(TABLE);
    EXPECT_EQ(m_Table->GetData(1), nullptr) << "nothing before the load";
    LoadAndWait();
    ASSERT_TRUE(m_Table->IsLoaded());
    ASSERT_NE(m_Table->GetData(2), nullptr);
    EXPECT_EQ(m_Table->GetData(2)->NeedBlockNum, 30);
    EXPECT_EQ(m_Table->GetData(3)->Id, 3);
    EXPECT_EQ(m_Table->GetData(4), nullptr);
    EXPECT_EQ(m_Table->GetData(0), nullptr);
}

// Appearance depends on a nonzero prerequisite, completion on a nonzero NeedBlockNum, and
// production on a nonzero Production. For example, row 1 has CompletedIds [0, 1], NeedBlockNum 30
// and Production 3, so all three hold.
TEST_F(ObjectTableTest, RowConditions) {
    WriteTable(TABLE);
    LoadAndWait();
    ASSERT_TRUE(m_Table->IsLoaded());
    struct Case {
        int row;
        bool appearance;
        bool complete;
        bool production;
    };
    // Row 0: only zero prerequisites, nothing needed, no production; row 2: no CompletedIds key.
    const Case cases[] = {{0, false, false, false}, {1, true, true, true}, {2, false, true, true}};
    // The row index is traced because the same three expectations run for each case; without it a
    // failure would not tell which row it belongs to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const ObjectTable::Data& row = (*m_Table->Elements())[static_cast<size_t>(c.row)];
        EXPECT_EQ(row.HaveAppearanceCondition(), c.appearance);
        EXPECT_EQ(row.HaveCompleteCondition(), c.complete);
        EXPECT_EQ(row.CanProduction(), c.production);
    }
}

// A second request must hide the old rows at once. If GetData(2) still answered after LoadTable, a
// caller could mix values of the old table with the new one.
TEST_F(ObjectTableTest, LoadingAgainIsNotLoadedUntilTheNewTextIsRead) {
    WriteTable(TABLE);
    LoadAndWait();
    ASSERT_TRUE(m_Table->IsLoaded());
    m_Table->ManagedUpdate();
    WriteTable(R"({"Elements": [{"Id": 5, "ProductionLimit": 1, "Production": 1, "NeedBlockNum": 2}]})");

    // This request is followed by another inside LoadAndWait before an update has run. Afterwards
    // Id 2 is gone and Id 5 is the only row, so the new text replaces the old rows and is not
    // merged with them.
    m_Table->LoadTable(PATH);
    EXPECT_FALSE(m_Table->IsLoaded());
    EXPECT_EQ(m_Table->GetData(2), nullptr);
    EXPECT_GE(LoadAndWait(), 1);
    ASSERT_TRUE(m_Table->IsLoaded());
    EXPECT_EQ(m_Table->GetData(2), nullptr);
    ASSERT_NE(m_Table->GetData(5), nullptr);
    EXPECT_EQ(m_Table->Elements()->size(), 1u);
}

// A missing table must not hold start-up behind the covering fade for ever.
TEST_F(ObjectTableTest, MissingResourceIsReportedAndLoadsNoRows) {
    // The failure shows up as two error lines, one for the failed file load and one for the
    // table's missing text. The table still counts as loaded, with an empty list and not a null
    // one, so code waiting for IsLoaded can continue.
    LogCapture log;
    LoadAndWait("DataTable/Missing", 20);
    EXPECT_TRUE(m_Table->IsLoaded());
    ASSERT_NE(m_Table->Elements(), nullptr);
    EXPECT_TRUE(m_Table->Elements()->empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ファイルのロードに失敗しました. Path[DataTable/Missing]"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DataTable/Missing: the table's text is missing"));
    EXPECT_EQ(m_Resources->RunningTaskCount(), 0);
}

// The table goes away while its task is in flight. The task belongs to the resource manager and
// still runs to its end, so its completion must cope with a table that no longer exists. m_Table
// is not used after the Destroy call, as it points to the destroyed component.
TEST_F(ObjectTableTest, TableDestroyedBeforeItsTextArrivesIsLeftAlone) {
    WriteTable(TABLE);
    m_Table->LoadTable(PATH);
    m_Table->ManagedUpdate();
    World().Destroy(m_Table->GetSceneObject());
    LogCapture log;
    Frames(5);
    EXPECT_EQ(m_Resources->RunningTaskCount(), 0) << "the load finished";
    EXPECT_EQ(ObjectTable::Instance(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

namespace {

// One case for a parameterised test. The pointers are not owned, so the texts must live as long as
// the tests run: string literals do, and a built text needs static storage. The name becomes part
// of the test's name and must be unique, made of letters, digits and underscores.
struct BadTable {
    const char* name;
    const char* text;
    const char* report; // the part of the error line that says where and what
};

class BadObjectTableTest : public ObjectTableTest, public testing::WithParamInterface<BadTable> {};

// 150 nested arrays inside the outer object make 151 levels, which is over the limit of 128 named
// in the expected report. It is a namespace-scope string because the case keeps only its c_str()
// pointer.
const std::string DEEP_TABLE = R"({"Elements": )" + std::string(150, '[') + std::string(150, ']') + "}";

} // namespace

// Text that is not a table at all loads as a table of no rows: start-up goes on, nothing appears.
TEST_P(BadObjectTableTest, IsReportedWithItsPositionAndLoadsNoRows) {
    WriteTable(GetParam().text);
    LogCapture log;
    LoadAndWait(PATH, 10);
    EXPECT_TRUE(m_Table->IsLoaded());
    ASSERT_NE(m_Table->Elements(), nullptr);
    EXPECT_TRUE(m_Table->Elements()->empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, File() + ": " + GetParam().report))
        << (log.Lines().empty() ? "no line" : log.Lines().front().text);
    // The line that gives the position also has to be the only error, so the "no rows" note cannot
    // come as a second error line.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no rows"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one fault, one line";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BadObjectTableTest,
    testing::Values(
        BadTable{
            "TrailingComma", "{\"Elements\": [\n  {\"Id\": 1,}\n]}",
            "not valid JSON at byte 27: [json.exception.parse_error.101] parse error at line 2, column 12"},
        BadTable{"Truncated", R"({"Elements": [{"Id": 1)", "not valid JSON at byte 23"},
        BadTable{"NumberBeyondADouble", R"({"Elements": [{"Id": 1e999}]})", "holds a number out of range"},
        BadTable{"TooDeep", DEEP_TABLE.c_str(), "nests 151 levels deep, more than 128"},
        BadTable{"NotAnObject", "[]", "/: expected one object with the key Elements, found an array"},
        BadTable{"NoElements", R"({"Rows": []})", "/: missing key Elements"},
        BadTable{"ElementsNotAnArray", R"({"Elements": {"Id": 1}})",
                 "/Elements: expected an array of rows, found an object"}),
    [](const testing::TestParamInfo<BadTable>& param) { return std::string(param.param.name); });

namespace {
// Uses the same case struct as above, but here the text is a single row and the report is what
// follows the path /Elements/1.
class BadRowTest : public ObjectTableTest, public testing::WithParamInterface<BadTable> {};
} // namespace

// A bad row is reported and dropped; the good rows around it load.
TEST_P(BadRowTest, IsDroppedWithAnErrorAndTheOtherRowsLoad) {
    // The bad row is placed between two good ones, so it has index 1. Loading must go on past it
    // for Id 3 to be found, and its own Id must not stay behind for GetData(2) to find.
    const std::string good1 = R"({"Id": 1, "ProductionLimit": 1, "Production": 1, "NeedBlockNum": 1})";
    const std::string good3 = R"({"Id": 3, "ProductionLimit": 3, "Production": 3, "NeedBlockNum": 3})";
    WriteTable(R"({"Elements": [)" + good1 + ", " + GetParam().text + ", " + good3 + "]}");
    LogCapture log;
    LoadAndWait(PATH, 10);
    ASSERT_TRUE(m_Table->IsLoaded());
    ASSERT_EQ(m_Table->Elements()->size(), 2u);
    // In the DuplicateId case the dropped row also has Id 1 but NeedBlockNum 9, so the value 1
    // proves that the first row was kept.
    EXPECT_EQ(m_Table->GetData(1)->NeedBlockNum, 1);
    EXPECT_EQ(m_Table->GetData(3)->NeedBlockNum, 3);
    EXPECT_EQ(m_Table->GetData(2), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, File() + ": /Elements/1" + GetParam().report))
        << (log.Lines().empty() ? "no line" : log.Lines().front().text);
}

// A report beginning with a colon concerns the row as a whole, one beginning with a slash a field
// inside it. The limits come in two stages: 2147483648 does not fit a 32-bit integer, while
// 2147483647 does and is then refused for being above 10000 blocks.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadRowTest,
    testing::Values(
        BadTable{"NotAnObject", "2", ": expected an object, found an integer; the row is dropped"},
        BadTable{"IdNotAnInteger", R"({"Id": "2", "ProductionLimit": 1, "Production": 1, "NeedBlockNum": 1})",
                 "/Id: expected an integer, found a string"},
        BadTable{
            "PrerequisiteNotAnInteger",
            R"({"Id": 2, "ProductionLimit": 1, "Production": 1, "NeedBlockNum": 1, "CompletedIds": [1, "x"]})",
            "/CompletedIds/1: expected an integer"},
        BadTable{"PrerequisitesNotAnArray",
                 R"({"Id": 2, "ProductionLimit": 1, "Production": 1, "NeedBlockNum": 1, "CompletedIds": 1})",
                 "/CompletedIds: expected an array"},
        BadTable{"MissingId", R"({"ProductionLimit": 1, "Production": 1, "NeedBlockNum": 1})",
                 ": missing key Id"},
        BadTable{"MissingNeedBlockNum", R"({"Id": 2, "ProductionLimit": 1, "Production": 1})",
                 ": missing key NeedBlockNum"},
        BadTable{"LimitBeyondInt32",
                 R"({"Id": 2, "ProductionLimit": 2147483648, "Production": 1, "NeedBlockNum": 1})",
                 "/ProductionLimit: integer 2147483648 is out of range"},
        BadTable{"ProductionFromALargeFloat",
                 R"({"Id": 2, "ProductionLimit": 1, "Production": 4e9, "NeedBlockNum": 1})",
                 "/Production: number is out of range for an integer field"},
        BadTable{"LimitBeyondWhatAFieldHolds",
                 R"({"Id": 2, "ProductionLimit": 2147483647, "Production": 1, "NeedBlockNum": 1})",
                 "/ProductionLimit: expected at most 10000 blocks on one field, found 2147483647"},
        BadTable{"NegativeCount", R"({"Id": 2, "ProductionLimit": 1, "Production": 1, "NeedBlockNum": -5})",
                 "/NeedBlockNum: expected a count of 0 or more, found -5"},
        BadTable{"DuplicateId", R"({"Id": 1, "ProductionLimit": 9, "Production": 9, "NeedBlockNum": 9})",
                 "/Id: id 1 is already used by /Elements/0; the row is dropped"}),
    [](const testing::TestParamInfo<BadTable>& param) { return std::string(param.param.name); });

// Keys are matched with their exact case: NeedBlocknum with the value 1 is ignored and
// NeedBlockNum gives 4. An unknown key costs a warning at most, both at the top level and inside a
// row.
TEST_F(ObjectTableTest, UnknownKeysAreWarningsAndTheRowsStillLoad) {
    WriteTable(R"({"Version": 2, "Elements": [
        {"Id": 1, "ProductionLimit": 1, "Production": 1, "NeedBlocknum": 1, "NeedBlockNum": 4}]})");
    LogCapture log;
    LoadAndWait(PATH, 10);
    ASSERT_TRUE(m_Table->IsLoaded());
    ASSERT_NE(m_Table->GetData(1), nullptr);
    EXPECT_EQ(m_Table->GetData(1)->NeedBlockNum, 4);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, File() + ": /Elements/0/NeedBlocknum: unknown key; ignored"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, File() + ": /Version: unknown key; ignored"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Works on rows in memory, so no world or file is needed. The paths in the results come from each
// row's index in the vector.
TEST(ObjectTablePrerequisites, ObjectsThatCouldNeverAppearAreNamed) {
    using Rows = std::vector<ObjectTable::Data>;
    auto row = [](int32_t id, std::vector<int32_t> needs) {
        ObjectTable::Data d;
        d.Id = id;
        d.CompletedIds = std::move(needs);
        return d;
    };
    struct Case {
        const char* name;
        Rows rows;
        std::vector<std::string> problems;
    };
    // Arrows lead from an object to the one it waits for. In the last case 5 waits for 1 and 7, 7
    // for 6, and 6 for 5, giving 5 -> 7 -> 6 -> 5, reported once at the first row of the cycle. A
    // 0 in the list is not a wait, as the first case shows.
    const Case cases[] = {
        {"Sound", {row(1, {}), row(2, {1, 0}), row(3, {1, 2})}, {}},
        {"MissingRow",
         {row(1, {}), row(2, {7})},
         {"/Elements/1/CompletedIds/0: object 2 waits for id 7, which no row has"}},
        {"WaitsForItself",
         {row(1, {}), row(2, {1, 2})},
         {"/Elements/1/CompletedIds/1: object 2 waits for itself"}},
        {"TwoInACycle",
         {row(1, {}), row(2, {3}), row(3, {2})},
         {"/Elements/1/CompletedIds: prerequisites form a cycle: 2 -> 3 -> 2"}},
        {"ThreeInACycleBehindAStart",
         {row(1, {}), row(5, {1, 7}), row(6, {5}), row(7, {6})},
         {"/Elements/1/CompletedIds: prerequisites form a cycle: 5 -> 7 -> 6 -> 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ObjectTable::CheckPrerequisites(c.rows), c.problems);
    }
    // A long chain is checked without recursion.
    Rows chain;
    // Each id waits for the next and the last waits for 1, so all 100000 rows form one cycle. The
    // report counts 100001 ids because the starting id is repeated at the end.
    for (int32_t id = 1; id <= 100000; ++id)
        chain.push_back(row(id, {id == 100000 ? 1 : id + 1}));
    const std::vector<std::string> problems = ObjectTable::CheckPrerequisites(chain);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("/Elements/0/CompletedIds: prerequisites form a cycle: 1 -> 2 -> 3", 0), 0u)
        << problems[0];
    EXPECT_NE(problems[0].find("(100001 ids)"), std::string::npos) << problems[0];
}

// The path is the row's place in the file, which a dropped row before it does not move.
TEST_F(ObjectTableTest, PrerequisiteProblemsAreReportedAtLoadWithTheFileAndPath) {
    // The first row is dropped for its bad Id, yet the second is still reported as /Elements/1.
    // The 0 before the 4 is skipped as a prerequisite but keeps its place, so the path ends in /1.
    WriteTable(R"({"Elements": [{"Id": "bad"},
        {"Id": 1, "ProductionLimit": 1, "Production": 1, "NeedBlockNum": 1, "CompletedIds": [0, 4]}]})");
    LogCapture log;
    LoadAndWait(PATH, 10);
    ASSERT_TRUE(m_Table->IsLoaded());
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, File() + ": /Elements/1/CompletedIds/1: object 1 waits for id 4, which no row has"));
}

// A null list of prerequisites is written out empty, as a missing key is.
TEST_F(ObjectTableTest, NullPrerequisitesReadAsNone) {
    WriteTable(R"({"Elements": [
        {"Id": 1, "ProductionLimit": 1, "Production": 1, "NeedBlockNum": 1, "CompletedIds": null}]})");
    LogCapture log;
    LoadAndWait(PATH, 10);
    ASSERT_NE(m_Table->GetData(1), nullptr);
    EXPECT_FALSE(m_Table->GetData(1)->HaveAppearanceCondition());
    // An empty log means that null is accepted silently: neither a type error nor a warning is
    // given, and the row is kept.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(m_Table->ObjectCount(), 1u);
}

class ShippedObjectTableTest : public TestSupport::WorldTest {};

TEST_F(ShippedObjectTableTest, LoadsAndEveryPrerequisiteIsARow) {
    SceneObject::Create("ResourcesManager")->AddComponent<ResourcesManager>();
    ObjectTable* table = SceneObject::Create("ObjectTable")->AddComponent<ObjectTable>();
    table->Init();
    LogCapture log;
    table->LoadTable(PATH);
    // Each round updates first and then runs a frame, so the first round starts the load. The loop
    // can end with the machine still in Loading, but the rows are already readable then.
    for (int i = 0; i < 10 && !table->IsLoaded(); ++i) {
        table->ManagedUpdate();
        Frame();
    }
    ASSERT_TRUE(table->IsLoaded());
    // Rows that fail a check are dropped during the load and would be absent from Elements, so the
    // loop below could not see them. The empty log is what shows that none were lost and that no
    // key was unknown.
    EXPECT_TRUE(log.Lines().empty());
    std::set<int> ids;
    bool hasStart = false;
    for (const ObjectTable::Data& row : *table->Elements()) {
        EXPECT_NE(row.Id, 0);
        EXPECT_TRUE(ids.insert(row.Id).second) << "id " << row.Id << " used twice";
        EXPECT_GE(row.ProductionLimit, 0);
        EXPECT_GE(row.Production, 0);
        EXPECT_GE(row.NeedBlockNum, 0);
        hasStart = hasStart || !row.HaveAppearanceCondition();
    }
    EXPECT_TRUE(hasStart) << "some object must be there from the start";
    EXPECT_EQ(ObjectTable::CheckPrerequisites(*table->Elements()), std::vector<std::string>{});
    // This needs a second pass: a row may wait for one that comes later in the file, so the set of
    // ids has to be complete first.
    for (const ObjectTable::Data& row : *table->Elements())
        for (int32_t need : row.CompletedIds)
            if (need != 0) {
                EXPECT_TRUE(ids.count(need)) << "row " << row.Id << " waits for a missing id " << need;
            }
}
