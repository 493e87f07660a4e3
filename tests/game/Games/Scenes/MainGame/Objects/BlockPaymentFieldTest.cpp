/*
 * Checks how a payment field moves blocks from a player's basket into an object that needs them.
 * The fixture builds the field, the object's record and a player who starts off the field; a test
 * then starts the field, teleports the player and advances time frame by frame. Time builds up
 * while a payer stands there, each due payment goes from basket to record, and the record's state
 * event comes back through the fixture to stop the field. The order of SetRun and Teleport
 * matters, because a payer is noticed only on stepping onto a running field.
 */
#include "Games/Scenes/MainGame/Objects/BlockPaymentField.h"
#include "Games/Scenes/MainGame/Objects/ObjectData.h"
#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"
#include "game/Games/Scenes/MainGame/Objects/FieldTestStage.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using namespace FieldTest;
using Games::Scenes::MainGame::Objects::BlockPaymentField;
using Games::Scenes::MainGame::Objects::ObjectData;
using ObjectState = Games::Saves::SaveData::ObjectData::State;

namespace {

const Vector3 OBJECT_ROOT{0.0f, 0.0f, 6.0f};
const Vector3 OBJECT_OFFSET{0.0f, 1.5f, 0.0f};
const Vector3 ON_FIELD{0.0f, 0.0f, 0.0f};
// The trigger built below is 3 wide and so reaches 1.5 from its centre; 8 is well clear of it.
const Vector3 OFF_FIELD{8.0f, 0.0f, 0.0f};

// Compared with the whole text of the label, so the line break and the sprite tag must match too.
// Label(3, 10) ends in 3/10.
std::string Label(int paid, int need) {
    return fmt::format("CREATE\n<sprite name=\"BlockIcon\">{}/{}", paid, need);
}

class BlockPaymentFieldTest : public FieldStage {
protected:
    // This body runs before the fixture's own members are destroyed, so the world goes away while
    // the record, the connections and the counters used by the callbacks still exist.
    ~BlockPaymentFieldTest() override { m_World.reset(); }

    // An opened object that needs `need` units, its payment field, and a player off the field
    // carrying `carried` blocks. The stage object's part is played here: completion stops the field.
    void Build(int need, int carried, StageParams params = {}) {
        BuildStage(params);
        // The field's m_ObjectRoot refers to this object by the name House, so it is created
        // before the field is spawned.
        m_Object = SceneObject::Create("House");
        m_Object->GetTransform()->SetPosition(OBJECT_ROOT);
        // Doubled braces are fmt escapes for literal JSON braces; only the three single pairs take
        // the offset. The field is spawned disabled, and Build leaves it stopped, so a test has to
        // call SetRun(true) itself.
        m_Field = Spawn(fmt::format(R"({{"name": "PaymentField", "layer": 7, "components": [
                {{"type": "BoxCollider", "m_IsTrigger": true, "m_Center": [0, 0.5, 0], "m_Size": [3, 1, 3]}},
                {{"type": "BlockPaymentField", "enabled": false, "m_BlockParam": "Params/BlockParam",
                 "m_BlockFieldParam": "Params/BlockFieldParam",
                 "m_BlockPaymentFieldParam": "Params/BlockPaymentFieldParam", "m_Frame": "Visual/Frame",
                 "m_Text": "Visual/Label", "m_Scaler": "Visual", "m_ObjectRoot": "House",
                 "m_ObjectOffset": [{}, {}, {}]}}],
              "children": [{{"name": "Visual", "components": [{{"type": "Scaler"}}], "children": [
                {{"name": "Frame", "components": [{{"type": "SpriteRenderer", "m_Sprite": "Frame"}}]}},
                {{"name": "Label", "components": [{{"type": "TextMesh"}}]}}]}}]}})",
                                    OBJECT_OFFSET.x, OBJECT_OFFSET.y, OBJECT_OFFSET.z))
                      ->GetComponent<BlockPaymentField>();
        m_Data = std::make_shared<ObjectData>(7, ObjectState::Opened, std::vector<int>{}, 0, need, 0);
        // Connected before Init so that no later state change is missed. Any state other than
        // Opened stops the field, from inside the payment that caused the change.
        m_StateConnection = m_Data->OnChangedStateAction().Connect([this](ObjectState state) {
            m_States.push_back(state);
            m_Field->SetRun(state == ObjectState::Opened);
        });
        m_PaidConnection = m_Data->OnPaidAction().Connect([this] { ++m_PaidEvents; });
        m_Field->Init(m_Data, need);
        m_Basket = SpawnPlayer(OFF_FIELD);
        FillBasket(m_Basket, carried);
    }

    // Counts blocks, not price units; the two differ as soon as a block's price is not 1.
    int Carried() const { return static_cast<int>(m_Basket->CarriedBlocks().size()); }
    const std::string& LabelText() const {
        return m_Field->GetSceneObject()
            ->GetTransform()
            ->Find("Visual/Label")
            ->GetComponent<TextMesh>()
            ->Text();
    }
    SpriteRenderer* FrameSprite() const {
        return m_Field->GetSceneObject()
            ->GetTransform()
            ->Find("Visual/Frame")
            ->GetComponent<SpriteRenderer>();
    }
    // Frames of 1/60 s until the basket holds fewer blocks than now; how many it took.
    int FramesUntilNextPayment(int limit = 60) {
        const int before = Carried();
        int frames = 0;
        // The paying frame is included in the count. Without a payment the loop gives up and
        // returns the limit, so a broken field fails the comparison instead of hanging the test.
        while (Carried() == before && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    SceneObject* m_Object = nullptr;
    BlockPaymentField* m_Field = nullptr;
    BackBasket* m_Basket = nullptr;
    std::shared_ptr<ObjectData> m_Data;
    std::vector<ObjectState> m_States;
    int m_PaidEvents = 0;
    Engine::Connection m_StateConnection;
    Engine::Connection m_PaidConnection;
};

} // namespace

TEST_F(BlockPaymentFieldTest, AStandingPayerPaysOneBlockPerIntervalIntoTheObject) {
    StageParams params;
    // At 1/60 s a frame, four frames give 0.067 s and five give 0.083 s, so the first payment
    // falls on frame 5. The remainder of 0.013 s carries over: frame 9 reaches 0.08 s and frame 13
    // reaches 0.077 s.
    params.paymentInterval = 0.07f;
    params.paymentDuration = 0.3f;
    Build(10, 4, params);
    m_Field->SetRun(true);
    EXPECT_EQ(LabelText(), Label(0, 10)) << "starting writes the label";

    Teleport(m_Basket, ON_FIELD);
    std::vector<int> paymentFrames;
    Block* first = nullptr;
    for (int frame = 1; frame <= 13; ++frame) {
        const int before = Carried();
        // Remembered before the frame runs, because a paid block has already left the basket
        // afterwards. Payment takes from the back of the list.
        Block* top = m_Basket->CarriedBlocks().empty() ? nullptr : m_Basket->CarriedBlocks().back().Get();
        Frame();
        if (frame == 1) {
            // The contact is noticed in the first frame, four frames before anything is paid, so
            // entering and paying are separate steps.
            ASSERT_EQ(m_Field->Paymenter(), m_Basket);
        }
        if (Carried() < before) {
            paymentFrames.push_back(frame);
            if (!first)
                first = top;
        }
    }
    // The first block goes one full interval after the contact.
    EXPECT_EQ(paymentFrames, (std::vector<int>{5, 9, 13}));
    EXPECT_EQ(m_Data->PaidBlockNum(), 3);
    EXPECT_EQ(m_PaidEvents, 3);
    EXPECT_EQ(LabelText(), Label(3, 10));
    EXPECT_EQ(FrameSprite()->GetColor(), BlockPaymentField::ENTER_COLOR);

    // The last collected block flew in a straight line to the object's root plus the offset.
    ASSERT_TRUE(first);
    // Paid on frame 5 and looked at after frame 13, the block has flown about 0.13 s of its 0.3 s.
    // The further 0.3 s below therefore brings it past its arrival.
    EXPECT_EQ(first->CurrentState(), Block::State::Paymenting);
    EXPECT_EQ(first->GetTransform()->Parent(), nullptr);
    RunSeconds(0.3f);
    EXPECT_FALSE(first->GetSceneObject()->ActiveSelf()) << "back in the pool on arrival";
    // Returning to the pool does not move the block, so its landing point can still be read: (0,
    // 1.5, 6).
    const Vector3 landed = first->GetTransform()->Position();
    EXPECT_NEAR(Math::Distance(landed, OBJECT_ROOT + OBJECT_OFFSET), 0.0f, 1e-3f);
}

TEST_F(BlockPaymentFieldTest, LongFramesPayTwoBlocksAndCarryTheRest) {
    StageParams params;
    params.paymentInterval = 0.1f;
    Build(20, 8, params);
    m_Field->SetRun(true);
    Teleport(m_Basket, ON_FIELD);
    Frame(0.25f);
    EXPECT_EQ(Carried(), 6) << "two intervals fit in 0.25 s";
    EXPECT_EQ(m_Data->PaidBlockNum(), 2);
    Frame(0.06f);
    EXPECT_EQ(Carried(), 5) << "0.05 s carried over plus 0.06 s makes one more";
    Frame(0.06f);
    EXPECT_EQ(Carried(), 5);
    Frame(0.06f);
    // The timer goes 0.05, 0.01, 0.07 and then 0.13 s, which pays again. Dropping the remainder
    // after each payment would leave it at 0.06 s after the second frame, with no payment there.
    EXPECT_EQ(Carried(), 4);
    EXPECT_EQ(LabelText(), Label(4, 20));
}

TEST_F(BlockPaymentFieldTest, TheCompletingPaymentStopsTheFieldAndKeepsTheLabel) {
    StageParams params;
    params.paymentInterval = 0.1f;
    Build(3, 6, params);
    m_Field->SetRun(true);
    Teleport(m_Basket, ON_FIELD);
    Frame(0.25f);
    EXPECT_EQ(m_Data->PaidBlockNum(), 2);
    EXPECT_EQ(LabelText(), Label(2, 3));
    // Three intervals fit in this frame, but the object needs one more block.
    Frame(0.25f);
    // The timer holds 0.05 + 0.25 = 0.3 s, yet a single block goes. The Completed event calls
    // SetRun(false) in the middle of the frame, and the payment loop has to respect that.
    EXPECT_EQ(m_Data->PaidBlockNum(), 3);
    EXPECT_EQ(Carried(), 3);
    EXPECT_EQ(m_States, (std::vector<ObjectState>{ObjectState::Completed}));
    // The completing payment raises the paid event as well, although it leaves the label alone.
    EXPECT_EQ(m_PaidEvents, 3);
    EXPECT_FALSE(m_Field->IsRunning());
    EXPECT_EQ(LabelText(), Label(2, 3)) << "the label keeps the amounts before the last block";
    RunSeconds(1.0f);
    EXPECT_EQ(Carried(), 3);
}

TEST_F(BlockPaymentFieldTest, AnEmptyBasketHoldsTheTimerUntilItCarriesAgain) {
    StageParams params;
    params.paymentInterval = 0.07f;
    Build(10, 1, params);
    m_Field->SetRun(true);
    Teleport(m_Basket, ON_FIELD);
    // This takes the only block, so the half second that follows runs with a payer on the field
    // and nothing to pay.
    EXPECT_EQ(FramesUntilNextPayment(), 5);
    RunSeconds(0.5f);
    EXPECT_EQ(m_Data->PaidBlockNum(), 1);

    // The timer stayed at 0 while the basket was empty: a whole interval passes again.
    Block* block = m_Creator->Get();
    ASSERT_TRUE(block);
    // With its collider off the block cannot be picked up by touch, so the explicit Collect is
    // what puts it in the basket.
    block->SetEnableCollider(false);
    ASSERT_TRUE(m_Basket->Collect(block));
    EXPECT_EQ(FramesUntilNextPayment(), 5);
    EXPECT_EQ(m_Data->PaidBlockNum(), 2);
}

TEST_F(BlockPaymentFieldTest, LeavingAndComingBackRestartsTheInterval) {
    StageParams params;
    params.paymentInterval = 0.07f;
    Build(10, 3, params);
    m_Field->SetRun(true);
    Teleport(m_Basket, ON_FIELD);
    Frames(3);
    EXPECT_EQ(Carried(), 3);
    Teleport(m_Basket, OFF_FIELD);
    Frame();
    EXPECT_EQ(m_Field->Paymenter(), nullptr);
    EXPECT_EQ(FrameSprite()->GetColor(), BlockPaymentField::EXIT_COLOR);
    Frames(10);
    EXPECT_EQ(Carried(), 3) << "no payment away from the field";

    // 0.05 s had run before leaving; a timer that kept it would pay on the second frame back.
    Teleport(m_Basket, ON_FIELD);
    // A kept timer would hold 0.067 s after one frame and 0.083 s after two. Five frames prove
    // that it began again from 0.
    EXPECT_EQ(FramesUntilNextPayment(), 5);
}

TEST_F(BlockPaymentFieldTest, AmountsAreInPriceUnitsAndTheLastBlockIsClamped) {
    StageParams params;
    params.price = 3;
    params.maxBlockNum = 30;
    params.paymentInterval = 0.05f;
    Build(10, 6, params);
    m_Field->SetRun(true);
    // HaveBlockNum is in price units: 6 blocks of price 3 make 18.
    EXPECT_EQ(m_Basket->HaveBlockNum(), 18);
    Teleport(m_Basket, ON_FIELD);
    // Three intervals of 0.05 s fit in 0.16 s, so one frame pays three blocks.
    Frame(0.16f);
    EXPECT_EQ(m_Data->PaidBlockNum(), 9) << "three blocks of price 3";
    EXPECT_EQ(m_Basket->HaveBlockNum(), 9);
    EXPECT_EQ(LabelText(), Label(9, 10));
    Frame(0.16f);
    // The fourth block is worth more than the 1 still needed: the record keeps the need.
    EXPECT_EQ(m_Data->PaidBlockNum(), 10);
    EXPECT_EQ(m_Data->State(), ObjectState::Completed);
    // Three intervals fit here again, but the fourth block completes the object and the other two
    // stay. A whole block leaves the basket even though just 1 of its 3 units is recorded.
    EXPECT_EQ(Carried(), 2);
    EXPECT_EQ(LabelText(), Label(9, 10));
}

TEST_F(BlockPaymentFieldTest, APayerStandingThereBeforeTheStartMustStepOnAgain) {
    StageParams params;
    params.enterScale = 1.2f;
    Build(10, 3, params);
    Teleport(m_Basket, ON_FIELD);
    Frames(5);
    m_Field->SetRun(true);
    // SetRun does not look for players already inside the trigger, so half a second passes without
    // a payer.
    RunSeconds(0.5f);
    EXPECT_EQ(m_Field->Paymenter(), nullptr);
    EXPECT_EQ(Carried(), 3);

    Teleport(m_Basket, OFF_FIELD);
    // One frame away is needed for the field to see the player leave; two teleports in a row would
    // give it no new entry.
    Frame();
    Teleport(m_Basket, ON_FIELD);
    RunSeconds(0.2f);
    EXPECT_EQ(m_Field->Paymenter(), m_Basket);
    EXPECT_LT(Carried(), 3);
    const Transform* visual = m_Field->GetSceneObject()->GetTransform()->Find("Visual");
    EXPECT_NEAR(visual->LocalScale().y, 1.2f, 1e-4f) << "the visual swells while the payer stands";
}

TEST_F(BlockPaymentFieldTest, AFieldThatDoesNotRunTakesNothing) {
    Build(10, 3);
    m_Field->SetRun(true);
    Teleport(m_Basket, ON_FIELD);
    RunSeconds(0.5f);
    const int carried = Carried();
    // Makes sure that payment was under way, since otherwise the unchanged count after the stop
    // would prove nothing.
    ASSERT_LT(carried, 3);
    m_Field->SetRun(false);
    RunSeconds(1.0f);
    EXPECT_EQ(Carried(), carried);
}

TEST_F(BlockPaymentFieldTest, MissingTuningIsReportedAndNothingIsPaid) {
    BuildStage();
    // Capturing starts before the spawn, so errors are caught whether they come from creating the
    // field or from Init.
    LogCapture log;
    auto* field = Spawn(R"({"name": "Bare", "components": [
                             {"type": "BoxCollider", "m_IsTrigger": true, "m_Size": [3, 1, 3]},
                             {"type": "BlockPaymentField", "enabled": false}]})")
                      ->GetComponent<BlockPaymentField>();
    auto data = std::make_shared<ObjectData>(7, ObjectState::Opened, std::vector<int>{}, 0, 10, 0);
    field->Init(data, 10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_BlockPaymentFieldParam is not set"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_ObjectRoot is not set"));
    BackBasket* basket = SpawnPlayer(OFF_FIELD);
    FillBasket(basket, 2);
    // Starting a field without its params must be harmless: the payer steps on as usual, and both
    // basket and record keep their amounts.
    field->SetRun(true);
    Teleport(basket, ON_FIELD);
    RunSeconds(0.5f);
    EXPECT_EQ(basket->HaveBlockNum(), 2);
    EXPECT_EQ(data->PaidBlockNum(), 0);
}
