/*
 * Checks a field that produces blocks, stacks them in a grid and hands them to a basket standing
 * on it. Production builds up a charge that is spent on blocks at the block price, and the number
 * lying on the field is written to an ObjectData record whose value events stand for saves. Blocks
 * leave through a timed hand-over or, in the other mode, when touched. A test writes the parameter
 * files first, then spawns the field and calls Init() with record, production rate and block
 * limit; SetRun() switches the field on.
 */
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"
#include "Games/Scenes/MainGame/Objects/ObjectData.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/AssetPaths.h"
#include "game/Games/Scenes/MainGame/Objects/FieldTestStage.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Engine;
using namespace FieldTest;
using Games::Scenes::MainGame::Objects::BlockCreateField;
using Games::Scenes::MainGame::Objects::ObjectData;
using ObjectState = Games::Saves::SaveData::ObjectData::State;

namespace {

// box is the trigger size from which the grid is worked out, and space the gaps between
// neighbouring blocks along x and z. collectHitBlock replaces the timed hand-over by collecting on
// touch, and withBlockParam = false leaves out a required reference.
struct FieldSetup {
    Vector3 box{3.0f, 1.0f, 3.0f};
    Vector2 space{0.0f, 0.0f};
    bool collectHitBlock = false;
    bool withBlockParam = true;
};

class BlockCreateFieldTest : public FieldStage {
protected:
    // The fields in the world hold pointers to the records in m_Datas, so the world is destroyed
    // before the members of this class are.
    ~BlockCreateFieldTest() override { m_World.reset(); }

    // The collider's centre is half a unit up, so a box of height 1 rests on the object's origin,
    // the height at which the lowest blocks are placed. The BlockCreateField component starts out
    // disabled.
    BlockCreateField* SpawnField(const FieldSetup& setup, Vector3 position = Vector3(0.0f)) {
        SceneObject* field =
            Spawn(fmt::format(R"({{"name": "Field", "layer": 7, "components": [
                {{"type": "BoxCollider", "m_IsTrigger": true, "m_Center": [0, 0.5, 0], "m_Size": [{}, {}, {}]}},
                {{"type": "BlockCreateField", "enabled": false, "m_CollectHitBlock": {}, "m_Space": [{}, {}],
                 "m_BlockParam": {}, "m_BlockFieldParam": "Params/BlockFieldParam",
                 "m_BlockCreateFieldParam": "Params/BlockCreateFieldParam", "m_BoxCollider": ".",
                 "m_Frame": "Visual/Frame", "m_Text": "Visual/Label", "m_Scaler": "Visual"}}],
              "children": [{{"name": "Visual", "components": [{{"type": "Scaler"}}], "children": [
                {{"name": "Frame", "components": [{{"type": "SpriteRenderer", "m_Sprite": "Frame"}}]}},
                {{"name": "Label", "components": [{{"type": "TextMesh"}}]}}]}}]}})",
                              setup.box.x, setup.box.y, setup.box.z, setup.collectHitBlock, setup.space.x,
                              setup.space.y, setup.withBlockParam ? "\"Params/BlockParam\"" : "null"),
                  position);
        return field->GetComponent<BlockCreateField>();
    }

    // The progress record of a completed object with `created` blocks lying on its field; counts
    // its value events (each one is a save).
    std::shared_ptr<ObjectData> MakeData(int created) {
        // Records are added to a list and not replaced, while m_Data moves on to the newest. They
        // all raise the same event counter, so a test that makes several has to reset it between
        // them.
        m_Datas.push_back(
            std::make_shared<ObjectData>(1, ObjectState::Completed, std::vector<int>{}, 0, 0, created));
        m_Data = m_Datas.back().get();
        m_Connections.push_back(m_Data->OnChangedValueAction().Connect([this] { ++m_ValueEvents; }));
        return m_Datas.back();
    }

    // Earlier records stay alive for the fields that still point at them.
    std::vector<std::shared_ptr<ObjectData>> m_Datas;
    ObjectData* m_Data = nullptr;
    int m_ValueEvents = 0;
    std::vector<Engine::Connection> m_Connections;
};

// Three columns and two rows of unit blocks with gaps of 0.5 along x and 0.25 along z.
const FieldSetup GRID_3X2{{5.0f, 1.0f, 2.5f}, {0.5f, 0.25f}};

} // namespace

TEST_F(BlockCreateFieldTest, GridCountsFollowTheDesignersFormula) {
    struct Case {
        float boxX, boxZ, margin, blockWidth, blockDepth, spaceX, spaceZ;
        int xCount, zCount;
    };
    // The expected counts fit this reckoning: the margin comes off both sides, blocks are counted
    // as if without gaps, the gaps between that many are taken off, and the rest is divided by the
    // block size again. In the first case 9.5 gives 9 blocks with 8 gaps, 9.5 - 4 = 5.5, hence 5.
    // In the second 3 - 0.5 = 2.5 gives 5 blocks, 2.5 - 0.4 = 2.1, hence 4.
    const Case cases[] = {
        // 9.5 usable units, unit blocks, gaps of 0.5: five columns although six would fit.
        {9.5f, 3.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.0f, 5, 3},
        {3.0f, 2.0f, 0.25f, 0.5f, 0.5f, 0.1f, 0.1f, 4, 2},
        {4.0f, 2.0f, 0.5f, 1.0f, 0.6f, 0.25f, 0.0f, 2, 1},
    };
    for (const Case& c : cases) {
        StageParams params;
        params.margin = c.margin;
        params.blockWidth = c.blockWidth;
        params.blockDepth = c.blockDepth;
        WriteParams(params);
        BlockCreateField* field = SpawnField({{c.boxX, 1.0f, c.boxZ}, {c.spaceX, c.spaceZ}});
        field->Init(MakeData(0), 1, 10);
        SCOPED_TRACE(fmt::format("box {} x {}, margin {}", c.boxX, c.boxZ, c.margin));
        EXPECT_EQ(field->XCount(), c.xCount);
        EXPECT_EQ(field->ZCount(), c.zCount);
        // Outer size of the block grid, with no gap after the last block: (0.5 + 1) * 5 - 0.5 = 7
        // in the first case.
        EXPECT_FLOAT_EQ(field->Width(), (c.spaceX + c.blockWidth) * c.xCount - c.spaceX);
        EXPECT_FLOAT_EQ(field->Depth(), (c.spaceZ + c.blockDepth) * c.zCount - c.spaceZ);
        // The list has a slot for each block up to the limit of 10 from the start, empty ones
        // included.
        EXPECT_EQ(field->CreatedBlocks().size(), 10u);
    }
}

TEST_F(BlockCreateFieldTest, SavedBlocksFillSlotsFromThePlusCornerAndStackInLayers) {
    BuildStage();
    // The object's scale and turn play no part: the grid comes from the collider's own size.
    BlockCreateField* field = SpawnField(GRID_3X2, {10.0f, 2.0f, -4.0f});
    field->GetTransform()->SetLocalScale({2.0f, 1.0f, 2.0f});
    field->GetTransform()->SetEulerAngles({0.0f, 30.0f, 0.0f});
    field->Init(MakeData(7), 1, 20);
    // Along x, 5 unit blocks would fit without gaps; their four gaps take 2 of the 5 units, which
    // leaves 3. Along z it is 2 blocks, one gap of 0.25 and 2.25 left, hence 2.
    ASSERT_EQ(field->XCount(), 3);
    ASSERT_EQ(field->ZCount(), 2);
    ASSERT_EQ(field->CreatedBlockCount(), 7);

    // Layer width 4 and depth 2.25 around (10, 2, -4); columns step 1.5 to -x, rows 1.25 to -z.
    const std::vector<Vector3> expected = {
        {11.5f, 2.0f, -3.375f}, {10.0f, 2.0f, -3.375f}, {8.5f, 2.0f, -3.375f},  {11.5f, 2.0f, -4.625f},
        {10.0f, 2.0f, -4.625f}, {8.5f, 2.0f, -4.625f},  {11.5f, 2.5f, -3.375f},
    };
    // Slot i lies in column i % 3, row (i / 3) % 2 and layer i / 6. The first block centre is half
    // the grid minus half a block from the middle: 10 + 2 - 0.5 = 11.5 and -4 + 1.125 - 0.5 =
    // -3.375. Slot 6 is back in that corner, one layer of 0.5 higher.
    for (size_t i = 0; i < expected.size(); ++i) {
        Block* block = field->CreatedBlocks()[i].Get();
        ASSERT_TRUE(block) << "slot " << i;
        const Vector3 p = block->GetTransform()->Position();
        EXPECT_NEAR(p.x, expected[i].x, 1e-4f) << "slot " << i;
        EXPECT_NEAR(p.y, expected[i].y, 1e-4f) << "slot " << i;
        EXPECT_NEAR(p.z, expected[i].z, 1e-4f) << "slot " << i;
        EXPECT_FALSE(block->GetBoxCollider()->IsEnabled()) << "hand-over fields keep block colliders off";
        EXPECT_EQ(block->GetTransform()->Parent(), nullptr);
    }
    EXPECT_FALSE(field->CreatedBlocks()[7]);
    // Restoring the saved count is no change of it.
    EXPECT_EQ(m_Data->CreatedBlockNum(), 7);
    EXPECT_EQ(m_ValueEvents, 0);
}

TEST_F(BlockCreateFieldTest, ProductionTurnsChargeIntoBlocksAtThePriceRate) {
    struct Case {
        int price, production;
        float seconds;
        int blocks;
    };
    // Times sit halfway between two placements.
    const Case cases[] = {
        {1, 2, 5.25f, 10}, {2, 3, 6.5f * 2.0f / 3.0f, 6}, {3, 2, 5.25f, 3}, {1, 0, 3.0f, 0}};
    StageParams params;
    BuildStage(params);
    // A block takes price / production seconds. At price 2 and production 3 that is 2/3 s, and 6.5
    // times that gives 6 blocks; at 3 and 2 it is 1.5 s, and 5.25 s hold 3.5 of them, so 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("price {}, production {}", c.price, c.production));
        params.price = c.price;
        WriteParams(params);
        BlockCreateField* field = SpawnField({{30.0f, 1.0f, 30.0f}});
        field->Init(MakeData(0), c.production, 100);
        field->SetRun(true);

        const int frames = static_cast<int>(c.seconds * 60.0f + 0.5f);
        const float perFrame = static_cast<float>(c.production) / 60.0f;
        int lastPlacement = 0;
        std::vector<int> gaps;
        for (int frame = 1; frame <= frames; ++frame) {
            const int before = field->CreatedBlockCount();
            Frame();
            ASSERT_GE(field->BlockChargeNum(), -1e-4f) << "frame " << frame;
            ASSERT_LT(field->BlockChargeNum(), static_cast<float>(c.price) + perFrame + 1e-4f)
                << "frame " << frame;
            ASSERT_EQ(m_Data->CreatedBlockNum(), field->CreatedBlockCount()) << "every placement is saved";
            if (field->CreatedBlockCount() > before) {
                // The first gap counts from frame 0, the start of the run, and so checks the time
                // to the first block as well.
                gaps.push_back(frame - lastPlacement);
                lastPlacement = frame;
            }
        }
        EXPECT_EQ(field->CreatedBlockCount(), c.blocks);
        // max(1, ...) keeps the division valid for production 0; that case places nothing, so the
        // gaps list is empty and the value goes unused.
        const float framesPerBlock =
            60.0f * static_cast<float>(c.price) / static_cast<float>(std::max(1, c.production));
        for (int gap : gaps)
            EXPECT_NEAR(static_cast<float>(gap), framesPerBlock, 1.01f);
        World().Destroy(field->GetSceneObject());
        Frame();
    }
}

TEST_F(BlockCreateFieldTest, AFullFieldStopsChargingAndHasSavedTheLimit) {
    BuildStage();
    BlockCreateField* field = SpawnField({{30.0f, 1.0f, 30.0f}});
    field->Init(MakeData(0), 25, 4);
    field->SetRun(true);
    RunSeconds(0.5f);
    EXPECT_EQ(field->CreatedBlockCount(), 4);
    EXPECT_EQ(m_Data->CreatedBlockNum(), 4);
    const float charge = field->BlockChargeNum();
    const int saves = m_ValueEvents;
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        ASSERT_FLOAT_EQ(field->BlockChargeNum(), charge) << "no charge builds up while full, frame " << frame;
    }
    EXPECT_EQ(field->CreatedBlockCount(), 4);
    EXPECT_EQ(m_ValueEvents, saves);
    EXPECT_EQ(ActiveBlocks(), 4);
}

TEST_F(BlockCreateFieldTest, SavedCountsAreRestoredUpToTheLimitWithoutSaving) {
    struct Case {
        int saved, limit, restored;
    };
    const Case cases[] = {{3, 10, 3}, {12, 10, 10}, {0, 10, 0}};
    BuildStage();
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("saved {}, limit {}", c.saved, c.limit));
        m_ValueEvents = 0;
        BlockCreateField* field = SpawnField({{30.0f, 1.0f, 30.0f}});
        field->Init(MakeData(c.saved), 0, c.limit);
        field->SetRun(true);
        RunSeconds(2.0f);
        EXPECT_EQ(field->CreatedBlockCount(), c.restored) << "production 0 adds nothing";
        // With 12 saved and a limit of 10, two blocks find no slot, yet the record keeps 12, so
        // the cut-off does not overwrite the saved count.
        EXPECT_EQ(m_Data->CreatedBlockNum(), c.saved) << "a cut-off restore is not reported";
        EXPECT_EQ(m_ValueEvents, 0);
        World().Destroy(field->GetSceneObject());
        // Blocks are not children of the field and so outlive it; they go back to the pool for the
        // next case. This loop reads the field's slots and therefore has to come before the
        // Frame() below.
        for (const Ref<Block>& block : field->CreatedBlocks())
            if (block)
                block->ReturnPool();
        Frame();
    }
}

TEST_F(BlockCreateFieldTest, AnEmptyPoolStopsPlacementButSpendsTheCharge) {
    StageParams params;
    params.maxCreate = 2;
    BuildStage(params);
    BlockCreateField* field = SpawnField({{30.0f, 1.0f, 30.0f}});
    field->Init(MakeData(0), 60, 10);
    field->SetRun(true);
    Frame();
    EXPECT_EQ(field->CreatedBlockCount(), 1);
    // Production of 60 per second adds a charge of 1 per frame, and the pool holds two blocks. If
    // a failed placement kept its price, the charge would stand near 29 after these 30 or so
    // frames rather than below 1.
    RunSeconds(0.5f);
    EXPECT_EQ(field->CreatedBlockCount(), 2);
    EXPECT_EQ(m_Data->CreatedBlockNum(), 2);
    EXPECT_LT(field->BlockChargeNum(), 1.0f) << "each failed placement still costs its price";
}

TEST_F(BlockCreateFieldTest, AStandingBasketGetsTheLastPlacedBlockEachIntervalUntilFull) {
    StageParams params;
    params.collectInterval = 0.07f;
    params.maxBlockNum = 3;
    BuildStage(params);
    BlockCreateField* field = SpawnField({{4.0f, 1.0f, 4.0f}});
    field->Init(MakeData(5), 0, 10);
    field->SetRun(true);
    BackBasket* basket = SpawnPlayer({10.0f, 0.0f, 0.0f});
    Frame();
    const std::vector<Block*> lastThree = {field->CreatedBlocks()[4].Get(), field->CreatedBlocks()[3].Get(),
                                           field->CreatedBlocks()[2].Get()};

    Teleport(basket, {0.0f, 0.0f, 0.0f});
    // An interval of 0.07 s is 4.2 frames. Its multiples 4.2, 8.4 and 12.6 are passed in frames 5,
    // 9 and 13, which needs the time left over to be carried into the next interval; starting from
    // 0 each time would give 5, 10 and 15.
    std::vector<int> handOverFrames;
    for (int frame = 1; frame <= 40; ++frame) {
        const int before = basket->HaveBlockNum();
        Frame();
        if (frame == 1) {
            ASSERT_EQ(field->Collecter(), basket) << "the trigger contact stores the basket";
        }
        if (basket->HaveBlockNum() > before)
            handOverFrames.push_back(frame);
    }
    // One interval after stepping on, counted from the frame of the contact.
    EXPECT_EQ(handOverFrames, (std::vector<int>{5, 9, 13}));
    ASSERT_EQ(basket->CarriedBlocks().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(basket->CarriedBlocks()[i].Get(), lastThree[i]) << "most recently placed first";
    EXPECT_EQ(field->CreatedBlockCount(), 2);
    EXPECT_EQ(m_Data->CreatedBlockNum(), 2);
    EXPECT_EQ(m_ValueEvents, 3) << "one save per collected block";
    EXPECT_TRUE(lastThree[0]->OnCollectedAction().Empty()) << "the field let go of a collected block";

    // Room again: the full basket held the timer at 0, so a whole interval passes first.
    Block* paid = nullptr;
    ASSERT_TRUE(basket->Payment(paid));
    paid->ReturnPool();
    int frames = 0;
    // The cap of 30 frames ends the loop if no block comes. Five frames are expected, since 0.07 s
    // is first passed after 5/60 s; time saved up while the basket was full would make it shorter.
    while (basket->HaveBlockNum() < 3 && frames < 30) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(field->CreatedBlockCount(), 1);
}

TEST_F(BlockCreateFieldTest, LongFramesHandOverSeveralBlocksAndCarryTheRest) {
    StageParams params;
    params.collectInterval = 0.1f;
    BuildStage(params);
    BlockCreateField* field = SpawnField({{4.0f, 1.0f, 4.0f}});
    field->Init(MakeData(8), 0, 10);
    field->SetRun(true);
    BackBasket* basket = SpawnPlayer({10.0f, 0.0f, 0.0f});
    Frame();
    Teleport(basket, {0.0f, 0.0f, 0.0f});

    // The timer reaches 0.25 (two blocks, 0.05 left), 0.11 (one, 0.01 left), 0.07 (none) and 0.13
    // (one), which makes four blocks in all.
    Frame(0.25f);
    EXPECT_EQ(basket->HaveBlockNum(), 2) << "0.25 s holds two intervals of 0.1";
    EXPECT_EQ(m_Data->CreatedBlockNum(), 6);
    Frame(0.06f);
    EXPECT_EQ(basket->HaveBlockNum(), 3) << "the 0.05 left over plus 0.06 makes one more";
    Frame(0.06f);
    EXPECT_EQ(basket->HaveBlockNum(), 3);
    Frame(0.06f);
    EXPECT_EQ(basket->HaveBlockNum(), 4);
    EXPECT_EQ(field->CreatedBlockCount(), 4);
}

TEST_F(BlockCreateFieldTest, WalkingOnAndOffStartsAndEndsTheHandOverAndTheSwell) {
    StageParams params;
    params.collectInterval = 0.3f;
    params.enterScale = 1.25f;
    params.enterScaleDuration = 0.1f;
    BuildStage(params);
    BlockCreateField* field = SpawnField({{4.0f, 1.0f, 4.0f}});
    field->Init(MakeData(10), 0, 10);
    field->SetRun(true);
    Transform* visual = field->GetSceneObject()->GetTransform()->Find("Visual");
    ASSERT_TRUE(visual);
    // Something that is no basket passes over the field first.
    SceneObject* ball =
        Spawn(R"({"name": "Ball", "components": [{"type": "BoxCollider", "m_Size": [0.5, 0.5, 0.5]},
                                 {"type": "Rigidbody", "m_UseGravity": false}]})",
              {0.0f, 0.5f, 0.0f});
    BackBasket* basket = SpawnPlayer({-6.0f, 0.0f, 0.0f});
    RunSeconds(0.5f);
    // The ball has a collider and a rigid body but no basket, so its contact must not be stored as
    // the collecter.
    EXPECT_EQ(field->Collecter(), nullptr);
    World().Destroy(ball);

    WalkTo(basket, {0.0f, 0.0f, 0.0f}, 6.0f);
    RunSeconds(0.2f);
    EXPECT_EQ(field->Collecter(), basket);
    EXPECT_NEAR(visual->LocalScale().x, 1.25f, 1e-4f);
    EXPECT_NEAR(visual->LocalScale().z, 1.25f, 1e-4f);
    RunSeconds(0.9f);
    const int carried = basket->HaveBlockNum();
    EXPECT_GE(carried, 3);

    WalkTo(basket, {6.0f, 0.0f, 0.0f}, 6.0f);
    // Read after the walk, since blocks may still be handed over while the basket is on its way
    // off the field.
    const int afterLeaving = basket->HaveBlockNum();
    RunSeconds(1.0f);
    EXPECT_EQ(field->Collecter(), nullptr);
    EXPECT_EQ(basket->HaveBlockNum(), afterLeaving) << "nothing is handed to a basket that left";
    EXPECT_LT(afterLeaving, 10) << "the walk is short enough to leave blocks behind";
    EXPECT_EQ(field->CreatedBlockCount(), 10 - afterLeaving);
    EXPECT_NEAR(visual->LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(BlockCreateFieldTest, StartingSwitchesTheTriggerSoABasketAlreadyThereIsServed) {
    BuildStage();
    BlockCreateField* field = SpawnField({{4.0f, 1.0f, 4.0f}});
    field->Init(MakeData(4), 2, 10);
    // The basket arrives while the field is off, so its contact is ignored. Without a new contact
    // after the start it would be passed over for as long as it stood still.
    BackBasket* basket = SpawnPlayer({0.0f, 0.0f, 0.0f});
    RunSeconds(0.5f);
    EXPECT_EQ(field->Collecter(), nullptr) << "a field that does not run ignores contacts";
    EXPECT_EQ(basket->HaveBlockNum(), 0);
    EXPECT_EQ(field->CreatedBlockCount(), 4) << "nor does it produce";

    field->SetRun(true);
    EXPECT_EQ(field->GetSceneObject()->GetTransform()->Find("Visual/Label")->GetComponent<TextMesh>()->Text(),
              "<sprite name=\"BlockIcon\">2/s");
    EXPECT_EQ(field->GetSceneObject()
                  ->GetTransform()
                  ->Find("Visual/Frame")
                  ->GetComponent<SpriteRenderer>()
                  ->GetColor(),
              BlockCreateField::RUN_COLOR);
    RunSeconds(0.3f);
    EXPECT_EQ(field->Collecter(), basket);
    EXPECT_GT(basket->HaveBlockNum(), 0);

    // Switching off has to stop both production, 2 per second here, and the hand-over to a basket
    // that is still standing on the field.
    field->SetRun(false);
    const int count = field->CreatedBlockCount();
    const int carried = basket->HaveBlockNum();
    RunSeconds(1.0f);
    EXPECT_EQ(field->CreatedBlockCount(), count);
    EXPECT_EQ(basket->HaveBlockNum(), carried);
}

TEST_F(BlockCreateFieldTest, TouchCollectLeavesAHoleThatTheNextBlockFills) {
    BuildStage();
    // A carried block is on the Default layer; keep it from touching its own carrier again.
    World().GetSystem<PhysicsSystem>().SetLayerCollision(0, 3, false);
    FieldSetup setup = GRID_3X2;
    setup.collectHitBlock = true;
    BlockCreateField* field = SpawnField(setup);
    field->Init(MakeData(5), 1, 10);
    field->SetRun(true);
    BackBasket* basket = SpawnPlayer({0.0f, 0.0f, 20.0f});
    Frame();
    // Slot 1 of a grid with three columns is the middle of the first row, so taking it leaves
    // slots 0 and 2 to 4 filled, with the hole before the end.
    Block* middle = field->CreatedBlocks()[1].Get();
    ASSERT_TRUE(middle);
    EXPECT_TRUE(middle->GetBoxCollider()->IsEnabled());

    // Touch the middle block of the first row only, then step away at once.
    Teleport(basket, middle->GetTransform()->Position());
    Frame();
    ASSERT_EQ(basket->HaveBlockNum(), 1);
    EXPECT_EQ(basket->CarriedBlocks()[0].Get(), middle);
    EXPECT_FALSE(field->CreatedBlocks()[1]);
    EXPECT_EQ(m_Data->CreatedBlockNum(), 4);
    Teleport(basket, {0.0f, 0.0f, 20.0f});

    for (int i = 0; i < 300 && field->CreatedBlockCount() < 5; ++i)
        Frame();
    EXPECT_TRUE(field->CreatedBlocks()[1]) << "the lowest empty slot is filled first";
    // Slot 5 is where a field that merely appended would have put the new block.
    EXPECT_FALSE(field->CreatedBlocks()[5]);
    EXPECT_EQ(basket->HaveBlockNum(), 1) << "no timed hand-over in touch-collect mode";
}

TEST_F(BlockCreateFieldTest, BrokenSetupIsReportedAndTheFieldStaysIdle) {
    BuildStage();
    {
        LogCapture log;
        BlockCreateField* field = SpawnField({{4.0f, 1.0f, 4.0f}, {0.0f, 0.0f}, false, false});
        field->Init(MakeData(3), 5, 10);
        field->SetRun(true);
        RunSeconds(1.0f);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "m_BlockParam is not set"));
        // A failed Init() leaves the field uninitialised, so SetRun() and a second of frames
        // neither restore the 3 saved blocks nor produce new ones.
        EXPECT_FALSE(field->IsInited());
        EXPECT_EQ(field->CreatedBlockCount(), 0);
    }
    {
        // Too small for one block: one column and one row, so slots never divide by zero.
        LogCapture log;
        BlockCreateField* field = SpawnField({{0.5f, 1.0f, 4.0f}});
        field->Init(MakeData(3), 0, 10);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "one column and one row are used"));
        EXPECT_EQ(field->XCount(), 1);
        EXPECT_EQ(field->CreatedBlockCount(), 3);
        // The box is 0.5 wide, too little for a unit block, which gives the single column in the
        // middle at x = 0. The depth of 4 takes four rows at z 1.5, 0.5, -0.5 and -1.5, so slot 1
        // is the second row.
        EXPECT_NEAR(field->CreatedBlocks()[1]->GetTransform()->Position().x, 0.0f, 1e-4f);
        EXPECT_NEAR(field->CreatedBlocks()[1]->GetTransform()->Position().z, 0.5f, 1e-4f);
    }
}
