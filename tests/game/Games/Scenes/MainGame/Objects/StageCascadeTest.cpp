/*
 * Pays blocks into stage objects and checks what one payment sets off, and in what order: the
 * value event, the save, dependants opening, the completion event, the state event and the stage
 * clear. A test loads a stage from instances and a table of elements, initialises it, connects
 * probes that write to a shared log, then pays. The cascade runs inside the payment call, so the
 * log can be compared as soon as that call returns. One helper adds the play flow, the save file
 * and the event outbox, and the last test pays through a player's basket and a payment field.
 */
#include "Games/Scenes/MainGame/MainGameStateManager.h"
#include "Games/Scenes/MainGame/Objects/BlockPaymentField.h"
#include "Games/Scenes/MainGame/Objects/StageObjectAppearanceDirector.h"
#include "Games/Scenes/MainGame/Objects/StageObjectCompleteDirector.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "StageTestScene.h"
#include "engine/physics/Rigidbody.h"
#include "support/AnalyticsSandbox.h"

#include <string>
#include <vector>

using namespace StageTest;
using Engine::LogCapture;
using Engine::LogLevel;
using Games::Scenes::MainGame::Objects::BlockPaymentField;
using Games::Scenes::MainGame::Objects::StageObjectAppearanceDirector;
using Games::Scenes::MainGame::Objects::StageObjectCompleteDirector;

namespace {

// Googletest builds a new fixture for each test, so the log starts empty and the payment flag
// starts false every time.
class StageCascadeTest : public StageScene {
protected:
    // Pays into an object as a payment field does; the log notes what ran inside the payment.
    void Pay(const std::string& name, int amount) {
        // Handlers run synchronously inside AddPaidBlockNum, so the flag covers the whole cascade,
        // nested completions included, and is false again for anything a later frame raises.
        m_InPayment = true;
        Object(name).ObjectData()->AddPaidBlockNum(amount);
        m_InPayment = false;
    }
    // An event outside a payment gets the suffix " (after)". An expected list without suffixes
    // therefore also proves that each event came before Pay returned.
    void Note(const std::string& line) { m_Log.push_back(m_InPayment ? line : line + " (after)"); }
    // Searches the raw save text, so it relies on the state following the id directly and without
    // spaces. Object 2 when completed is looked for as "object_id":2,"state":2.
    bool SavedAs(int objectId, ObjectState state) {
        return ReadSave().find(fmt::format(R"("object_id":{},"state":{})", objectId,
                                           static_cast<int>(state))) != std::string::npos;
    }

    // First needs 2 blocks and Free needs none, so paying 2 completes First, which opens Free,
    // which completes within the same call. servicesReady decides whether the two clients are
    // started beforehand. The clear must be counted and saved the same way in both cases; the
    // level-clear event and its log lines are what differ.
    void CheckNestedClear(bool servicesReady) {
        // The outboxes and the save go to the sandbox's folder.
        TestSupport::AnalyticsSandbox sandbox;
        if (servicesReady) {
            Engine::AttributionClient::Instance().Start();
            Engine::SocialClient::Instance().Init(nullptr, nullptr);
        }
        LoadStage({Instance("House", "First", 1, {0, 0, 0}), Instance("House", "Free", 2, {10, 0, 0}),
                   R"({"name": "Flow", "components": [
                       {"type": "MainGameStateManager", "m_StageObjectManager": "Stage"}]})"},
                  R"({"Elements": [
                      {"Id": 1, "ProductionLimit": 2, "Production": 1, "CompletedIds": [], "NeedBlockNum": 2},
                      {"Id": 2, "ProductionLimit": 2, "Production": 1, "CompletedIds": [1], "NeedBlockNum": 0}]})");
        auto* flow = Get<Games::Scenes::MainGame::MainGameStateManager>("Flow");
        // As the scene's first frame does: build the flow, then its first update runs the stage's Init.
        flow->Init();
        flow->ManagedUpdate();
        // A null here would mean that the flow's first update did not set up the stage. Stopping
        // now keeps Pay from dereferencing it.
        ASSERT_NE(Object("First").ObjectData(), nullptr);
        int announced = 0;
        const Engine::Connection clearConnection =
            Manager().OnCompletedAllStageAction().Connect([&announced] { ++announced; });

        // Capture begins after loading and setup, so the line and error counts below belong to the
        // payment alone.
        LogCapture log;
        Pay("First", 2);
        // One payment gives two announcements, one for Free's nested completion and one for
        // First's. The flow hears both, so the clear count of 1 shows that a repeated announcement
        // adds nothing.
        EXPECT_EQ(announced, 2);
        EXPECT_TRUE(flow->IsClear());
        EXPECT_EQ(SaveDataManager::Instance()->SaveData()->GetClearCount(), 1);
        // Counted rather than merely searched for, so that a second "Send Log." caused by the
        // outer announcement would fail the test.
        int sendLogs = 0;
        for (const Engine::LogLine& line : log.Lines())
            sendLogs += line.text == "Send Log." ? 1 : 0;
        EXPECT_EQ(sendLogs, servicesReady ? 1 : 0);
        // When the clients were not started, the failed send must leave one error, not one for
        // each announcement.
        EXPECT_EQ(log.Count(LogLevel::Error), servicesReady ? 0 : 1);
        int sent = 0;
        for (const std::string& e :
             TestSupport::AnalyticsSandbox::Events(Engine::SocialClient::Instance().Outbox()))
            sent += e == "fb_mobile_level_achieved" ? 1 : 0;
        EXPECT_EQ(sent, servicesReady ? 1 : 0);
        // The clear count checked earlier is the one in memory. Flushing and then parsing the file
        // again shows that the same single clear reached the disk.
        ASSERT_TRUE(SaveDataManager::Instance()->Flush());
        SaveData saved;
        std::string error;
        ASSERT_TRUE(SaveData::FromJson(ReadSandboxSave(sandbox), saved, error)) << error;
        EXPECT_EQ(saved.clear_count, 1);
        // The world goes before the sandbox's folder does.
        m_World.reset();
    }
    // Reads in binary so that the parser gets the file's bytes unchanged. A file that cannot be
    // opened gives an empty string, not an exception.
    static std::string ReadSandboxSave(const TestSupport::AnalyticsSandbox& sandbox) {
        std::ifstream in(sandbox.DataPath() / "savedata.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool m_InPayment = false;
    // Holds lines in the order the handlers ran. A test that pays twice clears it in between, to
    // compare each payment by itself.
    std::vector<std::string> m_Log;
};

// House needs 3 blocks. Paying 2 therefore raises just the value and paid events, and paying 1
// more starts the full cascade.
TEST_F(StageCascadeTest, TheCompletingPaymentSavesThenSwitchesThenOpensDependantsThenColours) {
    LoadExampleStage();
    InitStage();
    auto* house = Object("House").ObjectData();
    std::vector<Engine::Connection> probes;
    // The save is read while the event is being raised. Reading it after Pay would show the final
    // file and say nothing about whether saving came first.
    probes.push_back(house->OnChangedValueAction().Connect(
        [this] { Note(fmt::format("value, saved completed: {}", SavedAs(2, ObjectState::Completed))); }));
    // Notes whether the object already shows the new state and whether its completion director is
    // already counted, both as seen from inside the event.
    probes.push_back(house->OnChangedStateAction().Connect([this](ObjectState state) {
        Note(fmt::format("state {}, shown {}, count {}", static_cast<int>(state),
                         Object("House").CurrentState() == state,
                         Manager().ProcessingCompleteDirectorCount()));
    }));
    probes.push_back(house->OnPaidAction().Connect([this] { Note("paid"); }));
    probes.push_back(Object("House").OnCompleteAction().Connect(
        [this](StageObject* completed) { Note("complete " + completed->GetSceneObject()->Name()); }));
    for (const char* name : {"Shop", "Road"})
        probes.push_back(Object(name).OnAppearanceAction().Connect([this](StageObject* opened) {
            Note(fmt::format("opened {}, saved opened: {}", opened->GetSceneObject()->Name(),
                             SavedAs(opened->ObjectId(), ObjectState::Opened)));
        }));
    // Shop and Road are still unfinished at the end, so this probe must stay silent. Its line is
    // missing from both expected lists on purpose.
    probes.push_back(Manager().OnCompletedAllStageAction().Connect([this] { Note("stage clear"); }));

    Pay("House", 2);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"value, saved completed: false", "paid"}));
    m_Log.clear();

    Pay("House", 1);
    // The stage object's and the manager's handlers were added first, so each probe hears its
    // event after them: the file already holds the new state when the value event is heard, and
    // the dependants have been re-tested (and saved) before the completion is.
    EXPECT_EQ(m_Log,
              (std::vector<std::string>{"value, saved completed: true", "opened Shop, saved opened: true",
                                        "opened Road, saved opened: true", "complete House",
                                        "state 2, shown true, count 1", "paid"}));
    // State and presentation move separately: Shop is already Opened, while its appearance waits
    // for House's completion, which has just begun its camera move.
    EXPECT_EQ(Object("Shop").CurrentState(), ObjectState::Opened);
    EXPECT_EQ(Get<StageObjectAppearanceDirector>("Shop/Directors/Appearance")->CurrState(),
              StageObjectAppearanceDirector::State::WaitOtherDirector);
    EXPECT_EQ(Get<StageObjectCompleteDirector>("House/Directors/Complete")->CurrState(),
              StageObjectCompleteDirector::State::CameraChangeToObject);
}

// The three objects need 3, 2 and 4 blocks. House opens the other two, Shop's completion leaves
// Road open, and Road's last block makes the stage complete.
TEST_F(StageCascadeTest, TheStageClearIsRaisedOnceInsideThePaymentThatCompletesTheLastObject) {
    LoadExampleStage();
    InitStage();
    const Engine::Connection clearConnection =
        Manager().OnCompletedAllStageAction().Connect([this] { Note("stage clear"); });
    Pay("House", 3);
    Pay("Shop", 2);
    EXPECT_TRUE(m_Log.empty()) << "the road is still open";

    LogCapture log;
    Pay("Road", 4);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"stage clear"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "全ステージ開放"));
    // Long enough for the completions and the appearances waiting behind them to run to their end,
    // so a clear raised by a director would show up as a second line.
    RunSeconds(12.0f);
    EXPECT_EQ(m_Log.size(), 1u) << "presentations ending later raise nothing";
}

// Free passes from Closed to Completed in one step, so its "opened Free" probe must never write a
// line, although it is connected like the others.
TEST_F(StageCascadeTest, ADependantThatNeedsNoBlocksCompletesInsideTheCascadeAndBothLevelsAnnounceTheClear) {
    LoadStage({Instance("House", "First", 1, {0, 0, 0}), Instance("House", "Free", 2, {10, 0, 0})},
              R"({"Elements": [
                  {"Id": 1, "ProductionLimit": 2, "Production": 1, "CompletedIds": [], "NeedBlockNum": 2},
                  {"Id": 2, "ProductionLimit": 2, "Production": 1, "CompletedIds": [1], "NeedBlockNum": 0}]})");
    InitStage();
    // Needing no blocks is not enough by itself: Free stays Closed until First, its prerequisite,
    // is complete.
    ASSERT_EQ(Object("Free").CurrentState(), ObjectState::Closed);
    const Engine::Connection openedConnection =
        Object("Free").OnAppearanceAction().Connect([this](StageObject*) { Note("opened Free"); });
    const Engine::Connection completeConnection =
        Object("Free").OnCompleteAction().Connect([this](StageObject*) { Note("complete Free"); });
    const Engine::Connection clearConnection =
        Manager().OnCompletedAllStageAction().Connect([this] { Note("stage clear"); });

    Pay("First", 2);
    // The nested cascade (the manager hears Free's completion before the probe does) finds every
    // object complete, then so does the outer one.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"stage clear", "complete Free", "stage clear"}));
    EXPECT_TRUE(SavedAs(2, ObjectState::Completed));
    EXPECT_EQ(Manager().ProcessingCompleteDirectorCount(), 2) << "both completions are presented";
    // With the appearance skipped, its director stays at None, yet the model must still be visible
    // for the completion to replace.
    EXPECT_TRUE(Shown("Free/Model")) << "its appearance is skipped";
    EXPECT_EQ(Get<StageObjectAppearanceDirector>("Free/Directors/Appearance")->CurrState(),
              StageObjectAppearanceDirector::State::None);
    EXPECT_EQ(Get<StageObjectCompleteDirector>("Free/Directors/Complete")->CurrState(),
              StageObjectCompleteDirector::State::CameraChangeToObject);
}

// The manager announces a nested clear once per level of the cascade (above); the play flow
// turns the stage clear once, counts and saves one clear, and sends one level-clear event on the
// first clear ever, writing "Send Log." only when that event went out.
TEST_F(StageCascadeTest, ANestedClearIsCountedOnceWithOneLevelClearEvent) {
    // With both clients started, one event goes out and one "Send Log." line is written.
    CheckNestedClear(true);
}

TEST_F(StageCascadeTest, ANestedClearIsCountedOnceWhenTheLevelClearEventCannotGoOut) {
    // Without them the clear still counts and is saved, and one error takes the place of the
    // event.
    CheckNestedClear(false);
}

TEST_F(StageCascadeTest, AnObjectWaitingForTwoOpensOnlyWithTheSecondAndOthersAreNotTouched) {
    // Both lists ids 1 and 2 and must wait for the later of them. Alone lists id 9, which is not
    // in the table, so nothing in this stage can open it.
    LoadStage({Instance("House", "Left", 1, {0, 0, 0}), Instance("House", "Right", 2, {10, 0, 0}),
               Instance("House", "Both", 3, {-10, 0, 0}), Instance("House", "Alone", 4, {0, 0, 10})},
              R"({"Elements": [
                  {"Id": 1, "ProductionLimit": 2, "Production": 1, "CompletedIds": [], "NeedBlockNum": 1},
                  {"Id": 2, "ProductionLimit": 2, "Production": 1, "CompletedIds": [], "NeedBlockNum": 1},
                  {"Id": 3, "ProductionLimit": 2, "Production": 1, "CompletedIds": [1, 2], "NeedBlockNum": 1},
                  {"Id": 4, "ProductionLimit": 2, "Production": 1, "CompletedIds": [9], "NeedBlockNum": 1}]})");
    InitStage();
    int cleared = 0;
    const Engine::Connection clearConnection =
        Manager().OnCompletedAllStageAction().Connect([&cleared] { ++cleared; });
    Pay("Left", 1);
    EXPECT_EQ(Object("Both").CurrentState(), ObjectState::Closed);
    Pay("Right", 1);
    EXPECT_EQ(Object("Both").CurrentState(), ObjectState::Opened);
    EXPECT_EQ(Object("Alone").CurrentState(), ObjectState::Closed) << "its prerequisite has no record";
    // Three of the four objects are now complete. Alone is still Closed, and a closed object has
    // to hold back the stage clear as an open one does.
    Pay("Both", 1);
    EXPECT_EQ(cleared, 0);
}

TEST_F(StageCascadeTest, APlayerPaysTheLastBlockAndTheStageClearsInThatFrameThenTheSpotStartsProducing) {
    // Home needs 0 blocks, so it completes during InitStage and opens House. House is then the
    // last object, and the player can pay for it at once.
    LoadStage({Instance("House", "Home", 1, {0, 0, 0}), Instance("House", "House", 2, {10, 0, 0}),
               R"({"name": "Player", "layer": 3, "position": [10, 0, -10], "components": [
                   {"type": "BoxCollider", "m_Center": [0, 0.5, 0], "m_Size": [0.4, 1, 0.4]},
                   {"type": "Rigidbody", "m_UseGravity": false, "m_FreezeRotationX": true,
                    "m_FreezeRotationY": true, "m_FreezeRotationZ": true},
                   {"type": "BackBasket", "m_BackBasketParam": "Params/BackBasketParam",
                    "m_BlockParam": "Params/BlockParam", "m_BackBasketTransform": "Player/Back"}],
                 "children": [{"name": "Back", "position": [0, 1, -0.3]}]})"},
              R"({"Elements": [
                  {"Id": 1, "ProductionLimit": 4, "Production": 1, "CompletedIds": [], "NeedBlockNum": 0},
                  {"Id": 2, "ProductionLimit": 4, "Production": 4, "CompletedIds": [1], "NeedBlockNum": 3}]})");
    InitStage();
    auto* basket = Get<Games::Scenes::MainGame::Players::BackBasket>("Player");
    // Three blocks are exactly what House needs, so the payment that completes it also empties the
    // basket.
    for (int i = 0; i < 3; ++i) {
        Games::Scenes::MainGame::Objects::Block* block =
            Games::Scenes::MainGame::Objects::BlockCreator::Instance()->Get();
        ASSERT_NE(block, nullptr);
        block->SetEnableCollider(false);
        ASSERT_TRUE(basket->Collect(block));
    }
    RunSeconds(0.5f);
    int frame = 0;
    // A value of -1 means that no clear has been heard. The basket and the paid events are sampled
    // inside the handler, because both checks are about that moment, not the end of the frame.
    int clearedAt = -1, carriedAtClear = -1, paidEventsAtClear = -1;
    int paidEvents = 0;
    const Engine::Connection paidConnection =
        Object("House").ObjectData()->OnPaidAction().Connect([&] { ++paidEvents; });
    const Engine::Connection clearConnection = Manager().OnCompletedAllStageAction().Connect([&] {
        clearedAt = frame;
        carriedAtClear = basket->RealHaveBlockNum();
        paidEventsAtClear = paidEvents;
    });

    // Onto the payment spot in front of the house.
    Get<Engine::Rigidbody>("Player")->SetPosition(Find("House/PaymentField")->GetTransform()->Position());
    // Gives up after 2 seconds, and otherwise stops right after the frame with the clear, so the
    // checks below see the end of that same frame.
    for (frame = 1; frame <= 2 * FRAMES_PER_SECOND && clearedAt < 0; ++frame)
        Frame();
    ASSERT_GT(clearedAt, 0);
    // Inside the payment of the last block: it has left the basket, its paid event is yet to come.
    EXPECT_EQ(carriedAtClear, 0);
    EXPECT_EQ(paidEventsAtClear, 2);
    // The handler saw 2 paid events, for the first two blocks. The third follows once the cascade
    // has returned, still in the same frame.
    EXPECT_EQ(paidEvents, 3);
    EXPECT_EQ(Object("House").CurrentState(), ObjectState::Completed);
    EXPECT_FALSE(Get<BlockPaymentField>("House/PaymentField")->IsRunning());

    // The production field appears with the completed look, under the player's feet, and
    // starts handing over what it makes.
    RunSeconds(4.0f);
    // The completed look takes about 2 of these 4 seconds to appear. The rest is left for
    // production to put a block into the basket, which was empty at the clear.
    EXPECT_TRUE(Shown("House/Completed/ProductionField"));
    EXPECT_GT(basket->RealHaveBlockNum(), 0);
}

} // namespace
