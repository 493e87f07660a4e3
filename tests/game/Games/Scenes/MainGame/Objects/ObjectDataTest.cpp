/*
 * Pins down how an object record moves between Closed, Opened and Completed, how payments are
 * counted, and which events follow in which order. The fixture provides a save in which
 * prerequisites are looked up, so a test stores those records before it constructs or rechecks the
 * data that depends on them. An event log is attached after the setup steps and therefore holds
 * just what the tested calls raise. The state under test lives in the data object itself; the save
 * changes only where a test writes to it.
 */
#include "Games/Scenes/MainGame/Objects/ObjectData.h"
#include "Games/Saves/SaveDataManager.h"
#include "support/TestWorld.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Games::Saves::SaveData;
using Games::Saves::SaveDataManager;
using Games::Scenes::MainGame::Objects::ObjectData;
using State = SaveData::ObjectData::State;

namespace {

// Every event of one record, in order: "value", "state 2", "paid".
class EventLog {
public:
    // The handlers capture this, so a log must stay where it was constructed. Declare it after the
    // data it listens to, so that it is destroyed first.
    explicit EventLog(ObjectData& data)
        : m_Connections{data.OnChangedValueAction().Connect([this] { events.push_back("value"); }),
                        data.OnChangedStateAction().Connect([this](State s) {
                            // States are logged by their enum number: 1 is Opened and 2 is
                            // Completed.
                            events.push_back("state " + std::to_string(static_cast<int>(s)));
                        }),
                        data.OnPaidAction().Connect([this] { events.push_back("paid"); })} {}
    std::vector<std::string> events;

private:
    // Declared after the events vector, so the vector is built before the handlers are connected
    // and outlives the connections.
    std::array<Engine::Connection, 3> m_Connections;
};

using Events = std::vector<std::string>;

class ObjectDataTest : public TestSupport::WorldTest {
protected:
    ObjectDataTest() {
        m_Manager = Engine::SceneObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
        // Gives each test a reset save, so records from another test cannot satisfy a
        // prerequisite.
        m_Manager->ResetSaveData(true);
    }
    // Goes through the manager, so it must not be called once a test has destroyed that object.
    SaveData& Save() { return *m_Manager->SaveData(); }
    void Record(int id, State state) { Save().AddNewObjectData(id, state, 0); }

    SaveDataManager* m_Manager = nullptr;
};

} // namespace

TEST_F(ObjectDataTest, ConstructionAppliesTheStateRulesSilently) {
    // Object 1 is the completed prerequisite and 2 the unfinished one; 7 is deliberately left
    // without a record.
    Record(1, State::Completed);
    Record(2, State::Opened);
    struct Case {
        const char* name;
        State saved;
        std::vector<int> needIds;
        int paid, need;
        State expected;
    };
    // Two rules act in turn. A closed object opens when every nonzero prerequisite is saved as
    // Completed, and an open one completes when paid reaches needed. With {0, 1} and 2 of 5, the
    // zero is skipped and 1 is completed, so it opens and stays there. With nothing needed, 0 of 0
    // already counts as paid. A saved Opened or Completed is never taken back, even if a
    // prerequisite is missing.
    const Case cases[] = {
        {"no prerequisites, nothing needed", State::Closed, {}, 0, 0, State::Completed},
        {"only zero prerequisites, nothing needed", State::Closed, {0, 0}, 0, 0, State::Completed},
        {"no prerequisites, something needed", State::Closed, {}, 0, 5, State::Opened},
        {"completed prerequisite", State::Closed, {0, 1}, 2, 5, State::Opened},
        {"opened prerequisite", State::Closed, {1, 2}, 0, 5, State::Closed},
        {"prerequisite without a record", State::Closed, {7}, 0, 5, State::Closed},
        {"closed but already paid", State::Closed, {1}, 5, 5, State::Completed},
        {"opened and already paid", State::Opened, {}, 5, 5, State::Completed},
        {"opened does not test prerequisites again", State::Opened, {7}, 1, 5, State::Opened},
        {"completed stays completed", State::Completed, {7}, 0, 5, State::Completed},
    };
    for (const Case& c : cases) {
        ObjectData data(10, c.saved, c.needIds, c.paid, c.need, 3);
        EXPECT_EQ(data.State(), c.expected) << c.name;
        EXPECT_EQ(data.ObjectId(), 10);
        // Construction may change the state but not the counts: the row saved as Completed keeps
        // its 0 of 5.
        EXPECT_EQ(data.PaidBlockNum(), c.paid);
        EXPECT_EQ(data.NeedBlockNum(), c.need);
        EXPECT_EQ(data.CreatedBlockNum(), 3);
        EXPECT_EQ(data.NeedCompletedObjectIds(), c.needIds);
    }
}

TEST_F(ObjectDataTest, ProgressIsPaidOverNeededOrOneWhenNothingIsNeeded) {
    EXPECT_FLOAT_EQ(ObjectData(1, State::Opened, {}, 3, 4, 0).CreateProgress(), 0.75f);
    // 0 of 0 has no quotient, so progress is defined as 1, in line with such an object counting as
    // complete.
    EXPECT_FLOAT_EQ(ObjectData(1, State::Closed, {}, 0, 0, 0).CreateProgress(), 1.0f);
    EXPECT_FLOAT_EQ(ObjectData(1, State::Opened, {}, 0, 10, 0).CreateProgress(), 0.0f);
}

TEST_F(ObjectDataTest, APaymentBelowTheNeedFiresValueThenPaid) {
    ObjectData data(1, State::Opened, {}, 2, 10, 0);
    EventLog log(data);
    // 2 + 3 = 5 stays below 10, so no state event appears between the other two.
    data.AddPaidBlockNum(3);
    EXPECT_EQ(data.PaidBlockNum(), 5);
    EXPECT_EQ(data.State(), State::Opened);
    EXPECT_EQ(log.events, (Events{"value", "paid"}));
}

TEST_F(ObjectDataTest, TheCompletingPaymentIsClampedAndFiresValueStateAndPaidInOrder) {
    ObjectData data(1, State::Opened, {}, 9, 10, 0);
    EventLog log(data);
    // 9 + 5 = 14 is cut to the needed 10, and the surplus of 4 is not kept.
    data.AddPaidBlockNum(5);
    EXPECT_EQ(data.PaidBlockNum(), 10);
    EXPECT_EQ(data.State(), State::Completed);
    EXPECT_EQ(log.events, (Events{"value", "state 2", "paid"}));
}

TEST_F(ObjectDataTest, ASinglePaymentAsLargeAsTheNeedCompletesTheObject) {
    // A block price of at least the need: one block is all it takes.
    struct Case {
        int need, price;
    };
    // Covers a price equal to the need and one above it; in the last case 5 is cut to 3.
    for (Case c : {Case{1, 1}, Case{3, 3}, Case{3, 5}}) {
        ObjectData data(1, State::Opened, {}, 0, c.need, 0);
        EventLog log(data);
        data.AddPaidBlockNum(c.price);
        EXPECT_EQ(data.PaidBlockNum(), c.need) << c.need << " " << c.price;
        EXPECT_EQ(data.State(), State::Completed);
        EXPECT_EQ(log.events, (Events{"value", "state 2", "paid"}));
    }
}

TEST_F(ObjectDataTest, PaymentsOfNothingOrIntoAFullyPaidObjectAreIgnored) {
    struct Case {
        const char* name;
        State state;
        int paid, need, amount;
    };
    // The last row shows that a full count is final: a negative amount is ignored there, although
    // it lowers a count that is still below the need.
    const Case cases[] = {
        {"zero amount", State::Opened, 2, 10, 0},
        {"already paid in full", State::Completed, 10, 10, 1},
        {"nothing needed", State::Completed, 0, 0, 1},
        {"a refund once paid in full", State::Completed, 10, 10, -3},
    };
    for (const Case& c : cases) {
        ObjectData data(1, c.state, {}, c.paid, c.need, 0);
        EventLog log(data);
        data.AddPaidBlockNum(c.amount);
        EXPECT_EQ(data.PaidBlockNum(), c.paid) << c.name;
        EXPECT_EQ(data.State(), c.state) << c.name;
        EXPECT_TRUE(log.events.empty()) << c.name;
    }
}

TEST_F(ObjectDataTest, ANegativeAmountLowersThePaidCountButNeverBelowZero) {
    ObjectData data(1, State::Opened, {}, 4, 10, 0);
    EventLog log(data);
    data.AddPaidBlockNum(-3);
    EXPECT_EQ(data.PaidBlockNum(), 1);
    // 1 - 5 would be -4 and is held at 0. The count still changed from 1 to 0, so both events fire
    // again.
    data.AddPaidBlockNum(-5);
    EXPECT_EQ(data.PaidBlockNum(), 0);
    EXPECT_EQ(data.State(), State::Opened);
    EXPECT_EQ(log.events, (Events{"value", "paid", "value", "paid"}));
}

TEST_F(ObjectDataTest, APaymentIntoAnObjectSetCompletedStillReportsTheNewValue) {
    ObjectData data(1, State::Opened, {}, 2, 10, 0);
    // Done before the log is attached, so this state change is not recorded. The count remains 2
    // of 10, which is why the next payment is still accepted: a full count blocks payments, not
    // the Completed state.
    data.SetState(State::Completed);
    EventLog log(data);
    data.AddPaidBlockNum(20);
    EXPECT_EQ(data.PaidBlockNum(), 10);
    // 2 + 20 is cut to 10, and no state event follows because the object was Completed already.
    EXPECT_EQ(log.events, (Events{"value", "paid"}));
}

TEST_F(ObjectDataTest, UnchangedValuesFireNothingAndChangesFireTheirEvents) {
    ObjectData data(1, State::Opened, {}, 0, 10, 4);
    EventLog log(data);
    // Each of these three calls leaves things as they are: same state, same created count, and a
    // recheck of an open object with 0 of 10 paid.
    data.SetState(State::Opened);
    data.UpdateCreateBlockNum(4);
    data.CheckState();
    EXPECT_TRUE(log.events.empty());

    data.UpdateCreateBlockNum(6);
    EXPECT_EQ(data.CreatedBlockNum(), 6);
    data.SetState(State::Completed);
    // The first value event belongs to the created count. SetState raises the second one itself,
    // ahead of the state event, and no paid event since nothing was paid.
    EXPECT_EQ(log.events, (Events{"value", "value", "state 2"}));
}

TEST_F(ObjectDataTest, AClosedObjectOpensOnceItsPrerequisiteIsSavedCompleted) {
    Record(1, State::Opened);
    ObjectData data(2, State::Closed, {1}, 0, 5, 0);
    EventLog log(data);
    data.CheckState();
    EXPECT_EQ(data.State(), State::Closed);
    EXPECT_TRUE(log.events.empty());

    // Editing the save notifies nobody; the waiting object notices only when CheckState is called.
    Save().GetObjectData(1)->state = State::Completed;
    data.CheckState();
    EXPECT_EQ(data.State(), State::Opened);
    EXPECT_EQ(log.events, (Events{"value", "state 1"}));
}

TEST_F(ObjectDataTest, ADependantTestedFromTheStateEventSeesTheSavedCompletion) {
    // As the stage objects wire it: the value event writes the save record, the state event tests
    // the dependants again.
    Record(1, State::Opened);
    Record(2, State::Closed);
    ObjectData first(1, State::Opened, {}, 0, 3, 0);
    ObjectData second(2, State::Closed, {0, 1}, 0, 4, 0);
    // The new state must already be in place when the value event fires, because this handler
    // copies it to the save. If the state event came first, the dependant would still read Opened
    // there and remain Closed.
    const Engine::Connection valueConnection = first.OnChangedValueAction().Connect([&] {
        SaveData::ObjectData* record = Save().GetObjectData(1);
        record->state = first.State();
        record->paid_block_num = first.PaidBlockNum();
    });
    const Engine::Connection stateConnection = first.OnChangedStateAction().Connect([&](State s) {
        if (s == State::Completed && second.ExistNeedCompletedObjectId(first.ObjectId()))
            second.CheckState();
    });
    // 1 of 3 raises no state event, so the dependant is not rechecked. The next payment reaches 3
    // of 3 and sets off the chain.
    first.AddPaidBlockNum(1);
    EXPECT_EQ(second.State(), State::Closed);
    first.AddPaidBlockNum(2);
    EXPECT_EQ(Save().GetObjectData(1)->paid_block_num, 3);
    EXPECT_EQ(second.State(), State::Opened);
}

TEST_F(ObjectDataTest, KnowsWhichObjectsItWaitsFor) {
    ObjectData data(5, State::Closed, {0, 3, 4}, 0, 1, 0);
    EXPECT_TRUE(data.ExistNeedCompletedObjectId(3));
    EXPECT_TRUE(data.ExistNeedCompletedObjectId(4));
    // Zero is reported like any listed id, although it never holds an object closed.
    EXPECT_TRUE(data.ExistNeedCompletedObjectId(0));
    EXPECT_FALSE(data.ExistNeedCompletedObjectId(5));
    EXPECT_FALSE(ObjectData(6, State::Closed, {}, 0, 1, 0).ExistNeedCompletedObjectId(0));
}

TEST_F(ObjectDataTest, WithoutSaveDataEveryRealPrerequisiteCountsAsMissing) {
    World().Destroy(m_Manager->GetSceneObject());
    // The manager is gone only after a frame has run, which the check below confirms.
    Frame();
    ASSERT_EQ(SaveDataManager::Instance(), nullptr);
    EXPECT_EQ(ObjectData(1, State::Closed, {2}, 0, 5, 0).State(), State::Closed);
    // A list holding just zero needs no lookup, so the object opens without a save and stays
    // Opened at 0 of 5.
    EXPECT_EQ(ObjectData(1, State::Closed, {0}, 0, 5, 0).State(), State::Opened);
}
