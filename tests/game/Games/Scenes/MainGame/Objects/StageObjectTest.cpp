/*
 * Builds small stages from JSON templates, an object table and an optional save file, initialises
 * them, and checks the states, visibility, block fields, presentations, events, log and save
 * records that result. The usual path is load, then InitStage, which combines table rows with
 * saved records; after that, payments made through an object's record push it from opened to
 * completed. A save file has to be written before the load, and handlers or log captures go in
 * before the step they are meant to observe. The fixtures build on each other, so the check that
 * nothing was presented and the template helpers are shared between tests.
 */
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"
#include "Games/Scenes/MainGame/Objects/BlockPaymentField.h"
#include "Games/Scenes/MainGame/Objects/ObjectColorChanger.h"
#include "Games/Scenes/MainGame/Objects/StageObjectAppearanceDirector.h"
#include "Games/Scenes/MainGame/Objects/StageObjectCompleteDirector.h"
#include "Games/Scenes/MainGame/Objects/StageObjectRoadCompleteDirector.h"
#include "StageTestScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

using namespace StageTest;
using Engine::LogCapture;
using Engine::LogLevel;
using Games::Scenes::MainGame::Objects::BlockCreateField;
using Games::Scenes::MainGame::Objects::BlockPaymentField;
using Games::Scenes::MainGame::Objects::ObjectColorChanger;
using Games::Scenes::MainGame::Objects::StageObjectAppearanceDirector;
using Games::Scenes::MainGame::Objects::StageObjectCompleteDirector;
using Games::Scenes::MainGame::Objects::StageObjectRoadCompleteDirector;

namespace {

// Base fixture for the stage tests. Its helper can be called at any point after the stage has been
// initialised, and more than once in a test, because it reads state and changes nothing.
class StageObjectTest : public StageScene {
protected:
    // Everything a loaded stage must not have done: no presentation, sound, effect or event.
    void ExpectNothingPresented() {
        // This has to be zero even if the counter was raised before InitStage; the saved-progress
        // test raises it twice first to show that initialising clears it.
        EXPECT_EQ(Manager().ProcessingCompleteDirectorCount(), 0);
        EXPECT_EQ(SoundCount(SEParam::SEType::AppearanceAndComplete), 0);
        EXPECT_EQ(SoundCount(SEParam::SEType::Appearance), 0);
        EXPECT_EQ(AllEffectCount(), 0);
        // The paths are fixed, so a stage checked with this helper must contain objects with
        // exactly these four names, each with a Directors child. LoadedCompletionTest uses the
        // same names for that reason, although its table and placement order differ.
        for (const char* name : {"Home", "House", "Shop", "Road"}) {
            const std::string directors = std::string(name) + "/Directors/";
            EXPECT_EQ(Get<StageObjectAppearanceDirector>(directors + "Appearance")->CurrState(),
                      StageObjectAppearanceDirector::State::None)
                << name;
            // Camera priority is checked as well as director state, for the appearance and the
            // complete camera alike. Both must sit at 5, the value expected when no presentation
            // has taken over the view.
            EXPECT_EQ(CameraPriority(directors + "Appearance/Camera"), 5) << name;
            EXPECT_EQ(CameraPriority(directors + "Complete/Camera"), 5) << name;
        }
    }
};

TEST_F(StageObjectTest, FreshSaveShowsEachTemplateInTheStateItsRowGivesWithoutPresentation) {
    // The capture starts before the load, so errors from reading templates or the table count as
    // well as those from InitStage.
    LogCapture log;
    LoadExampleStage();
    InitStage();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);

    // No conditions and nothing needed: complete, its field full because of m_FirstMaxCreate.
    EXPECT_EQ(Object("Home").CurrentState(), ObjectState::Completed);
    EXPECT_TRUE(Shown("Home/Model") && Shown("Home/Completed"));
    EXPECT_FALSE(Shown("Home/PaymentField"));
    EXPECT_TRUE(Get<BlockCreateField>("Home/Completed/ProductionField")->IsRunning());
    // The test has run no time of its own here, so the six blocks must be present straight after
    // InitStage and not produced step by step.
    EXPECT_EQ(Get<BlockCreateField>("Home/Completed/ProductionField")->CreatedBlockCount(), 6);
    // The collider and the nav mesh source on Body go with completion: enabled here for Home,
    // while the collider of the opened House below is still disabled.
    EXPECT_TRUE(Get<Engine::BoxCollider>("Home/Body")->IsEnabled());
    EXPECT_TRUE(Get<Engine::NavMeshSourceTag>("Home/Body")->IsEnabled());

    // Its prerequisite is complete: open, under construction, taking payments.
    EXPECT_EQ(Object("House").CurrentState(), ObjectState::Opened);
    EXPECT_TRUE(Shown("House/Model"));
    EXPECT_FALSE(Shown("House/Completed"));
    EXPECT_TRUE(Shown("House/PaymentField"));
    EXPECT_TRUE(Get<BlockPaymentField>("House/PaymentField")->IsRunning());
    EXPECT_FALSE(Get<Engine::BoxCollider>("House/Body")->IsEnabled());
    // House's production field sits under the hidden Completed part, and it must not have made
    // blocks while the object is still being paid for.
    EXPECT_EQ(Get<BlockCreateField>("House/Completed/ProductionField")->CreatedBlockCount(), 0);

    // Shop and Road still wait for a prerequisite, so neither the model nor the payment field may
    // be visible. Road's fence, checked next, is the exception that stands during this state.
    for (const char* name : {"Shop", "Road"}) {
        EXPECT_EQ(Object(name).CurrentState(), ObjectState::Closed) << name;
        EXPECT_FALSE(Shown(std::string(name) + "/Model")) << name;
        EXPECT_FALSE(Shown(std::string(name) + "/PaymentField")) << name;
    }
    EXPECT_TRUE(Shown("Road/Fence")) << "the fence stands until the road is complete";
    EXPECT_FALSE(Shown("Road/Completed"));

    ExpectNothingPresented();
    // Several objects take their state during InitStage, but the nav mesh is rebuilt once for the
    // whole stage. A rebuild per object would show up here as a higher count.
    EXPECT_EQ(NavRebuildCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(m_Data.Path() / "savedata.json"))
        << "new records reach the file with the next change";
    // Fatal on purpose: without a surface creator the check of the built nav mesh data below would
    // say nothing useful.
    ASSERT_NE(Manager().SurfaceCreator(), nullptr);
    EXPECT_NE(Get<Engine::NavMeshSurface>("Stage")->GetNavMeshData(), nullptr);
}

TEST_F(StageObjectTest, SavedProgressIsShownAtInitWithoutPresentationsEventsOrWrites) {
    // State 2 is completed and 1 is opened; ids 1 to 4 are Home, House, Shop and Road. The text is
    // later compared with the file as a whole string, so key order and the absence of spaces
    // matter as much as the values.
    const std::string save =
        R"({"object_data":[{"object_id":1,"state":2,"paid_block_num":0,"created_block_num":2},)"
        R"({"object_id":2,"state":2,"paid_block_num":3,"created_block_num":4},)"
        R"({"object_id":3,"state":1,"paid_block_num":1,"created_block_num":0},)"
        R"({"object_id":4,"state":2,"paid_block_num":4,"created_block_num":0}],"clear_count":0})";
    WriteSave(save);
    LoadExampleStage();
    // Declared before the connections that refer to it. Locals are destroyed in reverse order, so
    // the counter outlives the handlers that capture it by reference. The same holds for the clear
    // counter below.
    int events = 0;
    std::vector<Engine::Connection> connections;
    // The handlers are attached after the load, when the objects exist, but before InitStage, so
    // an event raised while saved states are being applied would be counted.
    for (const char* name : {"Home", "House", "Shop", "Road"}) {
        connections.push_back(Object(name).OnCompleteAction().Connect([&events](StageObject*) { ++events; }));
        connections.push_back(
            Object(name).OnAppearanceAction().Connect([&events](StageObject*) { ++events; }));
    }
    int cleared = 0;
    const Engine::Connection clearConnection =
        Manager().OnCompletedAllStageAction().Connect([&cleared] { ++cleared; });
    // Raises the count to two before initialising. ExpectNothingPresented then requires zero,
    // which holds only if InitStage resets a count left over from earlier.
    Manager().AddCompleteDirectorCount();
    Manager().AddCompleteDirectorCount();
    InitStage();

    EXPECT_EQ(Object("House").CurrentState(), ObjectState::Completed);
    EXPECT_TRUE(Shown("House/Model") && Shown("House/Completed"));
    EXPECT_FALSE(Shown("House/PaymentField"));
    EXPECT_TRUE(Get<Engine::BoxCollider>("House/Body")->IsEnabled());
    // Four comes from House's saved record, so a reloaded field starts where it stopped. The same
    // field is read again at the end of the test, when it has grown to six.
    EXPECT_EQ(Get<BlockCreateField>("House/Completed/ProductionField")->CreatedBlockCount(), 4);
    EXPECT_EQ(Get<BlockCreateField>("Home/Completed/ProductionField")->CreatedBlockCount(), 2)
        << "an existing record keeps its count whatever m_FirstMaxCreate says";

    // Half paid: a quarter of its eleven pieces is coloured, the completed additions are hidden.
    EXPECT_EQ(Object("Shop").CurrentState(), ObjectState::Opened);
    EXPECT_TRUE(Shown("Shop/Model"));
    EXPECT_FALSE(Shown("Shop/Completed"));
    // Worked through: a quarter of eleven is 2.75, and the expected count is 2, so the fraction is
    // dropped and a piece is coloured only when it is fully earned.
    EXPECT_EQ(Get<ObjectColorChanger>("Shop")->ColoredCount(), 2);

    EXPECT_EQ(Object("Road").CurrentState(), ObjectState::Completed);
    EXPECT_FALSE(Shown("Road/Fence"));
    EXPECT_TRUE(Shown("Road/Completed"));
    EXPECT_EQ(Get<ObjectColorChanger>("Road")->ColoredCount(), 4);

    ExpectNothingPresented();
    EXPECT_EQ(NavRebuildCount(), 1);
    // This comparison has to come before time is run. Once the production fields take steps, their
    // new counts go into the records and the file may differ from the text written above.
    EXPECT_EQ(ReadSave(), save) << "showing a saved state writes nothing";
    // The production fields go on filling up, and that is all that happens.
    RunSeconds(6.0f);
    // Repeated after six seconds to catch a presentation, sound or effect that starts late and not
    // during InitStage itself.
    ExpectNothingPresented();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(Get<BlockCreateField>("House/Completed/ProductionField")->CreatedBlockCount(), 6);
}

// A save written under another table: House completes only while loading (paid in full under a
// lowered need, or a row that now needs nothing). The objects waiting for it open and are shown at
// once, even when they registered before it, and the records say so.
class LoadedCompletionTest : public StageObjectTest {
protected:
    // Runs one scenario: Home is complete in the save, House's record comes from the caller, and
    // Shop and Road have no record at all. House has to complete during InitStage, and that
    // completion has to reach the two objects that wait for it.
    void CheckWaitingObjectsOpen(int houseNeed, const std::string& houseRecord) {
        // The record is pasted in directly after a comma, so houseRecord must be one complete JSON
        // object for id 2, without a comma at either end.
        WriteSave(R"({"object_data":[{"object_id":1,"state":2,"paid_block_num":0,"created_block_num":0},)" +
                  houseRecord + R"(],"clear_count":0})");
        // Doubled braces become single ones in fmt, and the one plain pair takes houseNeed. Row 4
        // lists 0 and 2 as prerequisites; no row has id 0, yet Road is expected to open, so a 0
        // must not hold an object back.
        const std::string table = fmt::format(R"({{"Elements": [
            {{"Id": 1, "ProductionLimit": 6, "Production": 2, "CompletedIds": [], "NeedBlockNum": 0}},
            {{"Id": 2, "ProductionLimit": 6, "Production": 2, "CompletedIds": [1], "NeedBlockNum": {}}},
            {{"Id": 3, "ProductionLimit": 6, "Production": 2, "CompletedIds": [2], "NeedBlockNum": 2}},
            {{"Id": 4, "ProductionLimit": 0, "Production": 0, "CompletedIds": [0, 2], "NeedBlockNum": 4}}]}})",
                                              houseNeed);
        // Road and Shop are placed ahead of House, the object they depend on. A single pass in
        // placement order would look at them while House was still unfinished and leave them
        // closed.
        LoadStage({Instance("Road", "Road", 4, {0, 0, 10}), Instance("House", "Shop", 3, {-10, 0, 0}),
                   Instance("House", "Home", 1, {0, 0, 0}), Instance("House", "House", 2, {10, 0, 0})},
                  table);
        InitStage();

        EXPECT_EQ(Object("House").CurrentState(), ObjectState::Completed);
        EXPECT_TRUE(Shown("House/Completed"));
        for (const char* name : {"Shop", "Road"}) {
            EXPECT_EQ(Object(name).CurrentState(), ObjectState::Opened) << name;
            EXPECT_TRUE(Shown(std::string(name) + "/Model")) << name;
            EXPECT_TRUE(Get<BlockPaymentField>(std::string(name) + "/PaymentField")->IsRunning()) << name;
        }
        ExpectNothingPresented();
        // The records in memory are checked first, the file text afterwards. Shop and Road had no
        // record in the save, so finding theirs shows that InitStage created them with the opened
        // state.
        const SaveData* saved = SaveDataManager::Instance()->SaveData();
        for (auto [id, state] : {std::pair{2, ObjectState::Completed}, std::pair{3, ObjectState::Opened},
                                 std::pair{4, ObjectState::Opened}}) {
            // Fatal because the next line dereferences the record. In a helper such a failure
            // returns from the helper, not from the calling test, which is enough here as the call
            // is the last thing each test does.
            ASSERT_NE(saved->GetObjectData(id), nullptr) << id;
            EXPECT_EQ(saved->GetObjectData(id)->state, state) << id;
        }
        // Unlike a plain reload, which writes nothing, a state that changed while loading has to
        // reach the file. State 1 is opened, and the match relies on the order in which the keys
        // are written.
        EXPECT_NE(ReadSave().find(R"("object_id":3,"state":1)"), std::string::npos) << ReadSave();
    }
};

// House is saved as opened with three blocks paid, and its row now asks for three. No further
// payment will arrive to trigger completion, so InitStage itself has to see that 3 of 3 is enough.
TEST_F(LoadedCompletionTest, AnOpenedObjectPaidInFullUnderALoweredNeed) {
    CheckWaitingObjectsOpen(3, R"({"object_id":2,"state":1,"paid_block_num":3,"created_block_num":0})");
}

// House is saved as closed with nothing paid, and its row now asks for 0. Its prerequisite, Home,
// is complete, so it goes from closed to completed within InitStage, without waiting for a
// payment.
TEST_F(LoadedCompletionTest, AClosedObjectWhoseRowNowNeedsNothing) {
    CheckWaitingObjectsOpen(0, R"({"object_id":2,"state":0,"paid_block_num":0,"created_block_num":0})");
}

// Reads the file right after each change, with no frame in between, so a change to a record must
// be written at once and not on a later update.
TEST_F(StageObjectTest, EveryProgressChangeIsWrittenToTheSaveFile) {
    LoadExampleStage();
    InitStage();
    // One block is short of the three House needs, so the record is expected to keep state 1 while
    // its paid count moves from 0 to 1.
    Object("House").ObjectData()->AddPaidBlockNum(1);
    EXPECT_NE(ReadSave().find(R"({"object_id":2,"state":1,"paid_block_num":1,"created_block_num":0})"),
              std::string::npos)
        << ReadSave();
    // A production step: the lying count goes into the record.
    Object("Home").ObjectData()->UpdateCreateBlockNum(5);
    // The record must hold exactly the five passed in, although the field itself started with six
    // blocks. State and paid count stay as they were.
    EXPECT_NE(ReadSave().find(R"({"object_id":1,"state":2,"paid_block_num":0,"created_block_num":5})"),
              std::string::npos)
        << ReadSave();
}

TEST_F(StageObjectTest, AProgressChangeAfterTheSaveDataWasReplacedIsDropped) {
    LoadExampleStage();
    InitStage();
    // Replaces the save data while House still holds the record it got from InitStage. The payment
    // below goes to that old record, which no longer belongs to the current data.
    SaveDataManager::Instance()->ResetSaveData(true);
    Object("House").ObjectData()->AddPaidBlockNum(1);
    // The old record may neither reappear in the new data nor cause a write; otherwise progress
    // from before a reset would leak into the fresh save.
    EXPECT_EQ(SaveDataManager::Instance()->SaveData()->GetObjectData(2), nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_Data.Path() / "savedata.json"));
}

// A stage object may go before its fields in a scene's teardown (or by itself): the fields then
// still hold a live record, never a freed one.
TEST_F(StageObjectTest, TheFieldsKeepALiveRecordWhenTheirStageObjectGoesFirst) {
    LoadExampleStage();
    InitStage();
    Object("House").ObjectData()->AddPaidBlockNum(1);
    auto* payment = Get<BlockPaymentField>("House/PaymentField");
    auto* production = Get<BlockCreateField>("Home/Completed/ProductionField");
    // Destroys the StageObject component and leaves its game object in place, which is why Find
    // still returns House below. The field pointers were taken beforehand and belong to child
    // objects that stay alive.
    World().Destroy(&Object("House"));
    World().Destroy(&Object("Home"));
    Frame();
    ASSERT_EQ(Find("House")->GetComponent<StageObject>(), nullptr);
    // The label is drawn from the record again, and a production step reports into it.
    payment->SetRun(false);
    // Switching the field off and on again makes it redraw its label, which forces a read of the
    // record after its stage object has gone. One block was paid out of three, hence 1/3.
    payment->SetRun(true);
    EXPECT_NE(Get<Engine::TextMesh>("House/PaymentField/Visual/Label")->Text().find("1/3"), std::string::npos)
        << Get<Engine::TextMesh>("House/PaymentField/Visual/Label")->Text();
    RunSeconds(2.0f);
    EXPECT_GT(production->CreatedBlockCount(), 0);
}

TEST_F(StageObjectTest, AnIdTheTableLacksIsReportedAndTheObjectStaysClosed) {
    // The table has a single row, for id 1, so Lost with id 99 has nothing to take its limits or
    // conditions from.
    LoadStage({Instance("House", "Home", 1, {0, 0, 0}), Instance("House", "Lost", 99, {10, 0, 0})},
              R"({"Elements": [{"Id": 1, "ProductionLimit": 4, "Production": 1, "CompletedIds": [],
                  "NeedBlockNum": 2}]})");
    int cleared = 0;
    const Engine::Connection clearConnection =
        Manager().OnCompletedAllStageAction().Connect([&cleared] { ++cleared; });
    // Started after the load, so the error looked for below must come from InitStage.
    LogCapture log;
    InitStage();
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "不明なオブジェクトIDです. ID[99] (no row of the object table"));
    // An object without a table row has no record, so code that walks over stage objects must
    // expect null from ObjectData().
    EXPECT_EQ(Object("Lost").ObjectData(), nullptr);
    EXPECT_EQ(Object("Lost").CurrentState(), ObjectState::Closed);
    EXPECT_FALSE(Get<BlockPaymentField>("Lost/PaymentField")->IsInited());
    EXPECT_FALSE(Shown("Lost/PaymentField"));

    // Pays the full need of 2, which completes Home at once. Home is then the one object that can
    // finish, and the clear event must still not fire.
    Object("Home").ObjectData()->AddPaidBlockNum(2);
    EXPECT_EQ(Object("Home").CurrentState(), ObjectState::Completed);
    EXPECT_EQ(cleared, 0) << "an object that can never complete holds the clear back";
    // No check follows; the run itself shows that frames can pass with an object that has no
    // record and an uninitialised payment field.
    RunSeconds(6.0f);
}

// A table that is no JSON says so in one line; its objects do not each repeat it.
TEST_F(StageObjectTest, ATableOfNoRowsIsOneLineNotOnePerObject) {
    // Captures the load as well as InitStage, so the count of one covers both and would also catch
    // a second report of the same problem.
    LogCapture log;
    LoadStage({Instance("House", "Home", 1, {0, 0, 0}), Instance("House", "Next", 2, {10, 0, 0})},
              R"({"Elements": [{"Id": 1,}]})");
    InitStage();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Column 24 is the closing brace after the trailing comma: the opening brace is column 1, the
    // inner object starts at 15, the digit is at 22 and the comma at 23.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "parse error at line 1, column 24"));
    EXPECT_EQ(Object("Home").ObjectData(), nullptr);
}

// Stage objects with their fields laid out in each way a designer may choose, and no directors.
class FieldLayoutTest : public StageObjectTest {
protected:
    // Writes the templates in the constructor, so they exist before a test body loads a stage that
    // names them. Strings are assembled from the inside out: field objects first, then the
    // template that holds them.
    FieldLayoutTest() {
        // A field object: its trigger, frame and label, and the named field components.
        auto field = [](const std::string& name, bool pay, bool make) {
            // This string takes no arguments but still goes through fmt::format, because that is
            // what turns the doubled braces into single ones.
            std::string components =
                fmt::format(R"({{"type": "BoxCollider", "m_IsTrigger": true, "m_Size": [3, 1, 3]}},
                {{"type": "SpriteRenderer"}}, {{"type": "TextMesh"}})");
            // The two flags are independent, so one object can carry both field components. Each
            // component starts disabled and uses its own object, by name, for frame and label.
            if (pay)
                components += fmt::format(R"(, {{"type": "BlockPaymentField", "enabled": false,
                    "m_BlockParam": "Params/BlockParam", "m_BlockFieldParam": "Params/BlockFieldParam",
                    "m_BlockPaymentFieldParam": "Params/BlockPaymentFieldParam", "m_ObjectRoot": ".",
                    "m_Frame": "{0}", "m_Text": "{0}"}})",
                                          name);
            if (make)
                components += fmt::format(R"(, {{"type": "BlockCreateField", "enabled": false,
                    "m_BlockParam": "Params/BlockParam", "m_BlockFieldParam": "Params/BlockFieldParam",
                    "m_BlockCreateFieldParam": "Params/BlockCreateFieldParam", "m_BoxCollider": "{0}",
                    "m_Frame": "{0}", "m_Text": "{0}"}})",
                                          name);
            // Braces inside the inserted component text are not parsed again by fmt, so the
            // finished JSON can be passed as an ordinary argument.
            return fmt::format(R"({{"name": "{}", "components": [{}]}})", name, components);
        };
        // The stageObject argument is a bare list of members, placed inside the component's braces
        // after its type; children is a list of objects already joined by commas, or a single one.
        auto write = [this](const std::string& name, const std::string& stageObject,
                            const std::string& children) {
            m_Assets.Write("Templates/Test/" + name + ".json",
                           fmt::format(R"({{"name": "{}", "components": [{{"type": "StageObject", {}}}],
                               "children": [{}]}})",
                                       name, stageObject, children));
        };
        // Both references name the same child, so payment and production share one object, and its
        // visibility has to serve both phases.
        write("Shared", R"("m_BlockPaymentField": "Field", "m_BlockCreateField": "Field")",
              field("Field", true, true));
        write("Apart", R"("m_BlockPaymentField": "Pay", "m_BlockCreateField": "Make")",
              field("Pay", true, false) + "," + field("Make", false, true));
        write("PayOnly", R"("m_BlockPaymentField": "Pay")", field("Pay", true, false));
        write("MakeOnly", R"("m_BlockCreateField": "Make")", field("Make", false, true));
    }
    // Joins template name and id to form the instance name: Test("Shared", 1, 0) gives "Shared1",
    // whose field is then found at "Shared1/Field". Unique ids therefore keep the paths unique
    // too.
    static std::string Test(const std::string& templateName, int objectId, float x) {
        return fmt::format(R"({{"template": "Templates/Test/{}", "name": "{}{}", "position": [{}, 0, 0],
            "set": {{"StageObject": {{"m_ObjectId": {}}}}}}})",
                           templateName, templateName, objectId, x, objectId);
    }
};

TEST_F(FieldLayoutTest, EachStateShowsTheFieldThatIsInUse) {
    LogCapture log;
    // Rows 2 and 3 have only zeros as prerequisites and must open at once like rows without any.
    // Row 5 waits for object 1 and stays closed until the loop below completes it.
    LoadStage({Test("Shared", 1, 0), Test("Apart", 2, 10), Test("PayOnly", 3, 20), Test("MakeOnly", 4, 30),
               Test("MakeOnly", 5, 40)},
              R"({"Elements": [
                  {"Id": 1, "ProductionLimit": 4, "Production": 1, "CompletedIds": [], "NeedBlockNum": 2},
                  {"Id": 2, "ProductionLimit": 4, "Production": 1, "CompletedIds": [0], "NeedBlockNum": 2},
                  {"Id": 3, "ProductionLimit": 4, "Production": 1, "CompletedIds": [0, 0], "NeedBlockNum": 2},
                  {"Id": 4, "ProductionLimit": 4, "Production": 1, "CompletedIds": [], "NeedBlockNum": 2},
                  {"Id": 5, "ProductionLimit": 4, "Production": 1, "CompletedIds": [1], "NeedBlockNum": 2}]})");
    // Every block field is hidden from the first frame on.
    EXPECT_FALSE(Shown("Shared1/Field") || Shown("Apart2/Pay") || Shown("PayOnly3/Pay") ||
                 Shown("MakeOnly4/Make") || Shown("MakeOnly5/Make"));
    InitStage();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);

    // One layout with the visibility expected in each phase. At least one of the two paths must be
    // set, since the loop picks the payment field if there is one and the production field
    // otherwise.
    struct Case {
        const char* object;
        const char* payField;  // null: none
        const char* makeField; // null: none
        bool shownOpened;
        bool shownCompleted;
    };
    const Case cases[] = {
        {"Shared1", "Shared1/Field", "Shared1/Field", true, true},
        {"PayOnly3", "PayOnly3/Pay", nullptr, true, false},
        {"MakeOnly4", nullptr, "MakeOnly4/Make", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        ASSERT_EQ(Object(c.object).CurrentState(), ObjectState::Opened);
        // For the shared layout both paths are equal, so either choice checks the same object.
        const char* field = c.payField ? c.payField : c.makeField;
        EXPECT_EQ(Shown(field), c.shownOpened);
        if (c.payField) {
            EXPECT_TRUE(Get<BlockPaymentField>(c.payField)->IsRunning());
        }
        if (c.makeField) {
            EXPECT_FALSE(Get<BlockCreateField>(c.makeField)->IsRunning());
        }
        // Two blocks meet the need of 2, and the state changes within the call, with no frame run
        // before the next check. For Shared1 this also opens MakeOnly5, which the end of the test
        // relies on.
        Object(c.object).ObjectData()->AddPaidBlockNum(2);
        ASSERT_EQ(Object(c.object).CurrentState(), ObjectState::Completed);
        EXPECT_EQ(Shown(field), c.shownCompleted);
        // Completion hands over from one field to the other: payment stops and production starts.
        // For the shared object this is the real check, as its visibility is the same before and
        // after.
        if (c.payField) {
            EXPECT_FALSE(Get<BlockPaymentField>(c.payField)->IsRunning());
        }
        if (c.makeField) {
            EXPECT_TRUE(Get<BlockCreateField>(c.makeField)->IsRunning());
        }
    }

    // Fields on objects of their own: the payment field goes at completion, the production
    // field's object is the scene's to show.
    ASSERT_EQ(Object("Apart2").CurrentState(), ObjectState::Opened);
    EXPECT_TRUE(Shown("Apart2/Pay"));
    EXPECT_TRUE(Shown("Apart2/Make"));
    Object("Apart2").ObjectData()->AddPaidBlockNum(2);
    EXPECT_FALSE(Shown("Apart2/Pay"));
    EXPECT_TRUE(Shown("Apart2/Make"));
    EXPECT_TRUE(Get<BlockCreateField>("Apart2/Make")->IsRunning());

    // Closed until the shared-field object completed, then opened by it: still hidden.
    EXPECT_EQ(Object("MakeOnly5").CurrentState(), ObjectState::Opened);
    EXPECT_FALSE(Shown("MakeOnly5/Make"));
    EXPECT_FALSE(Get<BlockCreateField>("MakeOnly5/Make")->IsRunning());
}

TEST_F(StageObjectTest, DirectorCallbacksFindOnlyDirectorsOfAKnownKind) {
    // The two director references are deliberately crossed: the appearance slot points at the
    // object with the complete director, and the other way round.
    m_Assets.Write("Templates/Test/Odd.json", R"({"name": "Odd", "components": [
        {"type": "StageObject", "m_AppearanceDirector": "Complete", "m_CompleteDirector": "Appearance"}],
        "children": [{"name": "Appearance", "components": [{"type": "StageObjectAppearanceDirector",
                        "m_StageObjectAppearanceDirectorParam": "Params/StageObjectAppearanceDirectorParam"}]},
                     {"name": "Complete", "components": [{"type": "StageObjectCompleteDirector",
                        "m_StageObjectAppearanceDirectorParam": "Params/StageObjectAppearanceDirectorParam"}]}]})");
    // House and Road are built from the regular templates and serve as the counterpart: their
    // directors sit in the right slots and must each have one subscriber.
    LoadStage(
        {R"({"template": "Templates/Test/Odd", "name": "Odd", "set": {"StageObject": {"m_ObjectId": 1}}})",
         Instance("House", "House", 2, {10, 0, 0}), Instance("Road", "Road", 3, {0, 0, 10})},
        R"({"Elements": [{"Id": 1, "ProductionLimit": 0, "Production": 0, "CompletedIds": [], "NeedBlockNum": 0},
                  {"Id": 2, "ProductionLimit": 0, "Production": 0, "CompletedIds": [], "NeedBlockNum": 1},
                  {"Id": 3, "ProductionLimit": 0, "Production": 0, "CompletedIds": [], "NeedBlockNum": 1}]})");
    // The directors sit in each other's slots: neither callback finds its director.
    EXPECT_EQ(
        Get<StageObjectAppearanceDirector>("Odd/Appearance")->OnCompletedObjectAppearanceAction().Count(), 0);
    EXPECT_EQ(Get<StageObjectCompleteDirector>("Odd/Complete")->OnCompletedStageObjectAction().Count(), 0);
    EXPECT_EQ(Get<StageObjectAppearanceDirector>("House/Directors/Appearance")
                  ->OnCompletedObjectAppearanceAction()
                  .Count(),
              1);
    EXPECT_EQ(
        Get<StageObjectCompleteDirector>("House/Directors/Complete")->OnCompletedStageObjectAction().Count(),
        1);
    // Road has its own type of complete director, so this covers a second accepted type for the
    // same slot.
    EXPECT_EQ(Get<StageObjectRoadCompleteDirector>("Road/Directors/Complete")
                  ->OnCompletedStageObjectAction()
                  .Count(),
              1);

    // The manager's subscriptions go with it.
    World().Destroy(Find("Stage"));
    // The frame lets the destruction take effect before the counts are read. House and Road are
    // outside the Stage object, so their directors can still be queried afterwards.
    Frame();
    EXPECT_EQ(
        Get<StageObjectCompleteDirector>("House/Directors/Complete")->OnCompletedStageObjectAction().Count(),
        0);
    EXPECT_EQ(Get<StageObjectRoadCompleteDirector>("Road/Directors/Complete")
                  ->OnCompletedStageObjectAction()
                  .Count(),
              0);
    // The objects' own events must be released too, or a later completion would call into a
    // manager that no longer exists.
    EXPECT_EQ(Object("House").OnCompleteAction().Count(), 0);
    EXPECT_EQ(Object("House").OnAppearanceAction().Count(), 0);
}

TEST_F(StageObjectTest, GroundDrawsItsOwnMeshThatIsNeverCulled) {
    // No stage objects are needed and InitStage is not called: the ground has to have its mesh
    // once the stage is loaded.
    LoadStage({});
    auto* ground = Get<Games::Scenes::MainGame::Backgrounds::Ground>("Stage/Ground");
    const std::shared_ptr<Engine::Mesh> shared = Engine::Mesh::LoadAsset("Meshes/Cube");
    ASSERT_NE(ground->Mesh(), nullptr);
    // The ground needs a separate copy because it changes the bounds. On the shared cube that
    // change would affect other users of the same asset.
    EXPECT_NE(ground->Mesh(), shared);
    EXPECT_EQ(Get<Engine::MeshFilter>("Stage/Ground")->SharedMesh(), ground->Mesh());
    EXPECT_EQ(ground->Mesh()->Kind(), shared->Kind());
    EXPECT_EQ(ground->Mesh()->GetBounds().center, Engine::Vector3(0.0f));
    // Bounds of 1000 units a side, centred on the origin, reach 500 in each direction, so culling
    // keeps treating the mesh as in view.
    EXPECT_EQ(ground->Mesh()->GetBounds().Size(), Engine::Vector3(1000.0f));
    EXPECT_NE(shared->GetBounds().Size(), Engine::Vector3(1000.0f)) << "the shared mesh is left as it was";

    // A weak pointer does not keep the mesh alive, so it can show that the last owner has let go
    // once the stage is destroyed. The ground pointer itself must not be used after that.
    std::weak_ptr<Engine::Mesh> copy = ground->Mesh();
    World().Destroy(Find("Stage"));
    Frame();
    EXPECT_TRUE(copy.expired());
}

TEST_F(StageObjectTest, MissingReferencesAreReportedAndSkipped) {
    // Each component here lacks something it refers to: the mesh filter has no mesh, and the
    // surface creator and the road director have none of their references set.
    m_Assets.Write("Templates/Test/Bare.json", R"({"name": "Bare", "components": [
        {"type": "MeshFilter"}, {"type": "Ground", "m_MeshFilter": "."}, {"type": "NavMeshSurfaceCreator"},
        {"type": "StageObjectRoadCompleteDirector"}]})");
    // Placed before the load because the first three errors must already be there without a call
    // to InitStage.
    LogCapture log;
    LoadStage({R"({"template": "Templates/Test/Bare", "name": "Bare"})"});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Ground on 'Bare'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_Root is not set"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_Fence is not set"));
    // Create has to fail by returning false and not by crashing. Its log message is checked
    // afterwards, once the call has been made.
    EXPECT_FALSE(Get<NavMeshSurfaceCreator>("Bare")->Create());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "NavMeshSurfaceCreator on 'Bare': m_NavMeshSurface is not set"));
    // A road without its parts still runs its presentation.
    auto* road = Get<StageObjectRoadCompleteDirector>("Bare");
    // Revert and StartDirecting would normally act on the fence and the other parts; with none
    // set, both calls have to pass over them and still start the sequence.
    road->Revert();
    road->StartDirecting(false);
    int completed = 0;
    // Attached after the start but before time runs, which is early enough because the end of the
    // presentation is reported during the run below.
    const Engine::Connection completedConnection =
        road->OnCompletedStageObjectAction().Connect([&completed] { ++completed; });
    // Long enough for the whole presentation. The end must be reported exactly once and the
    // director must return to None, so that nothing waiting on it is held up by the absent parts.
    RunSeconds(5.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(road->CurrState(), StageObjectRoadCompleteDirector::State::None);
}

} // namespace
