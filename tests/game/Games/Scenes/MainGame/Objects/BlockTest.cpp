/*
 * Checks the life of a block: made or reused by the pool, flown into a basket or to a payment
 * target, and handed back. Tests load a small scene with a block creator and mostly a player, then
 * advance it in frames and compare positions, layers, states and the pool's count. The pool is
 * ready only after the first frame, so tests that load their objects directly run one before
 * asking for blocks. The last test instead checks that the shipped block template and its params
 * agree with each other.
 */
#include "GameDefine.h"
#include "Games/Scenes/MainGame/Objects/BlockColorParam.h"
#include "Games/Scenes/MainGame/Objects/BlockParam.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/AssetPaths.h"
#include "game/Games/Scenes/MainGame/Objects/EconomyTestScene.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace EconomyTest;
using Games::Scenes::MainGame::Objects::BlockColorParam;
using Games::Scenes::MainGame::Objects::BlockParam;
using Games::Scenes::MainGame::Players::BackBasketParam;

namespace {

constexpr int BLOCK_LAYER = static_cast<int>(GameDefine::Layer::Block);

// Compares axis by axis, so a failure names the axis that is off; the tolerance applies to each
// one separately.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class BlockTest : public EconomyScene {
protected:
    // Dereferences the instance unchecked, so a scene with a block creator has to be loaded first.
    BlockCreator& Creator() { return *BlockCreator::Instance(); }
    // Counts blocks made so far, whether in use or free; returning one does not lower it.
    int Made() { return Creator().Pool()->CountAll(); }

    // The shipped block with a collect curve that ends 0.2 above its slot and peaks at 1.
    void WriteHoppingTemplate() {
        std::filesystem::path shipped;
        // A failed ASSERT leaves this helper only, not the calling test, which would then go on
        // without the template.
        ASSERT_TRUE(AssetPaths::Resolve("Templates/Block", shipped));
        std::string text;
        ASSERT_TRUE(AssetPaths::ReadText(shipped, text));
        Json doc = Json::parse(text);
        // Iterates by reference so that the edit lands in the document. Only the curve changes,
        // which keeps the rest of the test block like the shipped one.
        for (Json& component : doc["components"])
            if (component["type"] == "Block")
                component["m_CollectMoveYCurve"] = Json::parse(R"({"keys": [[0, 0], [0.5, 1], [1, 0.2]]})");
        m_Assets.Write("Templates/HoppingBlock.json", doc.dump());
    }
};

} // namespace

TEST_F(BlockTest, ThePoolMakesAtMostItsMaximumAndHandsBackAReturnedBlock) {
    LoadStage(3);
    EXPECT_EQ(Made(), 0) << "nothing is made before it is asked for";
    Block* a = Creator().Get();
    Block* b = Creator().Get();
    Block* c = Creator().Get();
    ASSERT_TRUE(a && b && c);
    // With all three blocks in use the pool gives null instead of growing past its maximum, so
    // callers have to check the result.
    EXPECT_EQ(Creator().Get(), nullptr);
    EXPECT_EQ(Made(), 3);

    // Rotation and layer are spoiled on purpose, to show that a reused block comes out with both
    // reset.
    b->GetTransform()->SetEulerAngles({0, 90, 30});
    b->GetSceneObject()->SetLayer(0);
    b->ReturnPool();
    EXPECT_FALSE(b->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(Creator().Get(), b);
    EXPECT_TRUE(b->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(b->GetSceneObject()->Layer(), BLOCK_LAYER);
    EXPECT_LT(Math::Angle(b->GetTransform()->Rotation(), Math::Identity()), 1e-3f);
    EXPECT_EQ(Made(), 3);
}

TEST_F(BlockTest, FreeBlocksAreReusedInTheOrderTheyWereMade) {
    LoadStage(5);
    std::vector<Block*> blocks;
    for (int i = 0; i < 3; ++i)
        blocks.push_back(Creator().Get());
    // Returned as 2, then 0, but handed out as 0, then 2. A queue of returned blocks would give 2
    // first.
    blocks[2]->ReturnPool();
    blocks[0]->ReturnPool();
    EXPECT_EQ(Creator().Get(), blocks[0]);
    EXPECT_EQ(Creator().Get(), blocks[2]);
    EXPECT_NE(Creator().Get(), blocks[1]) << "a block in use is never handed out";
    // The third request found no free block, since blocks[1] is still out, so a fourth was made.
    EXPECT_EQ(Made(), 4);
}

TEST_F(BlockTest, APoolBlockIsColouredOnceAndKeepsItsColourAcrossReuses) {
    // With a maximum of one, each Get after a return must give this same block.
    LoadStage(1);
    Block* block = Creator().Get();
    auto* colours = block->GetBlockColorChanger();
    ASSERT_NE(colours, nullptr);
    auto param = Assets::Load<BlockColorParam>("Params/BlockColorParam");
    const std::shared_ptr<Material> material = colours->GetRenderer()->SharedMaterial();
    // Compared by pointer: the renderer shares the param's own material for the chosen index and
    // holds no copy.
    EXPECT_EQ(material, param->GetColorMat(colours->SelectColorIndex()));
    const int index = colours->SelectColorIndex();
    for (int i = 0; i < 5; ++i) {
        block->ReturnPool();
        ASSERT_EQ(Creator().Get(), block);
        EXPECT_EQ(colours->SelectColorIndex(), index);
        EXPECT_EQ(colours->GetRenderer()->SharedMaterial(), material);
    }
}

TEST_F(BlockTest, ThePoolExistsFromTheFirstFrameAndIgnoresBlocksItDidNotMake) {
    ASSERT_TRUE(LoadObjects({BlockCreatorObject(2)}));
    {
        LogCapture log;
        // Loading alone does not create the pool; before the first frame a request gives null and
        // logs an error.
        EXPECT_FALSE(Creator().IsInited());
        EXPECT_EQ(Creator().Get(), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "before the pool exists"));
    }
    Frame();
    EXPECT_TRUE(Creator().IsInited());

    // Made straight from the template, so the pool has no record of it. Releasing it must neither
    // deactivate it nor add it to the count.
    SceneObject* stranger = Instantiate(*Template::LoadAsset("Templates/Block"));
    Creator().Release(stranger->GetComponent<Block>());
    EXPECT_TRUE(stranger->ActiveSelf());
    EXPECT_EQ(Made(), 0);
}

TEST_F(BlockTest, ATemplateWithoutABlockGivesNoBlockAndSaysSo) {
    m_Assets.Write("Templates/NotABlock.json",
                   R"({"name": "Rock", "components": [{"type": "BoxCollider"}]})");
    ASSERT_TRUE(LoadObjects({BlockCreatorObject(2, "Templates/NotABlock")}));
    Frame();
    // Capturing starts after the first frame, so the error has to come from Get and not from
    // setting up the pool.
    LogCapture log;
    EXPECT_EQ(Creator().Get(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no Block component"));
}

TEST_F(BlockTest, ACollectFlightHopsIntoItsSlotAndTurnsBackThroughTheShortWayOfTheNumber) {
    // The template must be written before the scene is loaded, because the block creator names it.
    WriteHoppingTemplate();
    ASSERT_TRUE(LoadObjects(
        {CamerasObject(), BlockCreatorObject(2, "Templates/HoppingBlock"), PlayerObject({3, 0, 1})}));
    Frame();
    Block* block = BlockAt({0, 0, 0});
    block->GetTransform()->SetParent(BasketPoint(), true);
    block->GetTransform()->SetLocalEulerAngles({0, 350, 0});
    // Read after the reparenting, as the flight runs in the local space of the basket point.
    const Vector3 start = block->GetTransform()->LocalPosition();
    const Vector3 slot{0, 0.5f, 0};
    block->StartCollect(slot, 1.0f);
    // The block leaves the Block layer as soon as the collect flight starts; a payment flight
    // keeps it.
    EXPECT_EQ(block->GetSceneObject()->Layer(), static_cast<int>(GameDefine::Layer::Default));
    EXPECT_EQ(block->CurrentState(), Block::State::Collecting);

    Frames(30); // t = 0.5: halfway along the line, at the top of the hop, half turned
    ExpectNear(block->GetTransform()->LocalPosition(), (start + slot) * 0.5f + Vector3(0, 1, 0), 1e-3f);
    // The angle is interpolated as a plain number from 350 down to 0, which gives 175 halfway. The
    // shortest rotation would pass through 355 instead.
    EXPECT_NEAR(block->GetTransform()->LocalEulerAngles().y, 175.0f, 0.1f);

    Frames(31); // one frame more than the duration, whatever the rounding of the frame times
    EXPECT_EQ(block->CurrentState(), Block::State::None);
    // The curve's last value stays added to the slot: 0.5 + 0.2 puts the block at a height of 0.7.
    ExpectNear(block->GetTransform()->LocalPosition(), slot + Vector3(0, 0.2f, 0), 1e-5f);
    EXPECT_LT(Math::Angle(block->GetTransform()->LocalRotation(), Math::Identity()), 1e-2f);
    EXPECT_NEAR(AssistantHeight(), block->GetTransform()->Position().y, 1e-5f)
        << "the landed block tells the camera the height of the stack";

    // A landed block must stay put; a flight still being applied would move it in these frames.
    Frames(10);
    ExpectNear(block->GetTransform()->LocalPosition(), slot + Vector3(0, 0.2f, 0), 1e-5f);
}

TEST_F(BlockTest, APaymentFlightGoesStraightToItsTargetAndBackToThePool) {
    LoadStage(1);
    Block* block = BlockAt({6, 0, 6}); // clear of the player
    block->GetTransform()->SetEulerAngles({0, 40, 0});
    const Quaternion rotation = block->GetTransform()->Rotation();
    block->StartPayment({10, 2, 4}, 0.5f);
    EXPECT_EQ(block->CurrentState(), Block::State::Paymenting);
    // 15 frames are 0.25 s, half of the flight. Halfway from (6, 0, 6) to (10, 2, 4) is (8, 1, 5),
    // and a hop like that of the collect flight would show as a greater height.
    Frames(15);
    ExpectNear(block->GetTransform()->Position(), {8, 1, 5}, 1e-3f);
    EXPECT_LT(Math::Angle(block->GetTransform()->Rotation(), rotation), 0.1f);
    EXPECT_EQ(block->GetSceneObject()->Layer(), BLOCK_LAYER);

    // 31 frames in total, one more than 0.5 s needs, so rounding of the frame times cannot leave
    // the block just short.
    Frames(16);
    ExpectNear(block->GetTransform()->Position(), {10, 2, 4}, 1e-5f);
    EXPECT_FALSE(block->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(block->CurrentState(), Block::State::None);
    // The pool holds one block at most, so getting this one again proves that it was really freed.
    EXPECT_EQ(Creator().Get(), block);
}

TEST_F(BlockTest, ABasketWalkingIntoABlockCollectsItOnlyWhileTheBlockColliderIsOn) {
    LoadStage(4, {-3, 0, 0});
    Block* on = BlockAt({0, 0, 0});
    Block* off = BlockAt({1.5f, 0, 0});
    on->SetEnableCollider(true);
    off->SetEnableCollider(false);
    std::vector<Block*> collected;
    // The connections are kept in named variables so that they last through the walk.
    const Engine::Connection onConnection =
        on->OnCollectedAction().Connect([&](Block* b) { collected.push_back(b); });
    const Engine::Connection offConnection =
        off->OnCollectedAction().Connect([&](Block* b) { collected.push_back(b); });

    // At 5 units per second for one second the player goes from x = -3 to about 2, past the blocks
    // at 0 and 1.5.
    PlayerBody().SetVelocity({5, 0, 0});
    Frames(60);
    ASSERT_GT(PlayerBody().Position().x, 1.9f) << "the player walked past both blocks";
    EXPECT_EQ(collected, std::vector<Block*>{on});
    EXPECT_EQ(on->GetTransform()->Parent(), BasketPoint());
    EXPECT_EQ(off->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(Basket().HaveBlockNum(), 1);
    // The first block of an empty basket gets the slot at the basket point itself.
    ExpectNear(on->GetTransform()->LocalPosition(), {0, 0, 0}, 1e-4f);
}

TEST_F(BlockTest, AFullBasketLeavesATouchedBlockWhereItLies) {
    // Set before the stage is loaded, so that the basket starts with room for one block.
    SetBasketParam(1);
    LoadStage(4, {-3, 0, 0});
    Block* first = BlockAt({-1, 0, 0});
    Block* second = BlockAt({1, 0, 0});
    int collected = 0;
    std::vector<Engine::Connection> connections;
    for (Block* b : {first, second})
        connections.push_back(b->OnCollectedAction().Connect([&](Block*) { ++collected; }));
    // The same walk from -3 to about 2 crosses both blocks, at -1 and at 1, so the second one is
    // touched with the basket already full.
    PlayerBody().SetVelocity({5, 0, 0});
    Frames(60);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(first->GetTransform()->Parent(), BasketPoint());
    EXPECT_EQ(second->GetTransform()->Parent(), nullptr);
    ExpectNear(second->GetTransform()->Position(), {1, 0, 0});
}

TEST_F(BlockTest, TheShippedBlockIsARoundedCubeOfTheBlockSizeStandingOnItsOrigin) {
    // Created before the first load, so that a warning or error from any param or from the
    // template shows up in the final check.
    LogCapture log;
    auto size = Assets::Load<BlockParam>("Params/BlockParam");
    auto colours = Assets::Load<BlockColorParam>("Params/BlockColorParam");
    auto basket = Assets::Load<BackBasketParam>("Params/BackBasketParam");
    ASSERT_TRUE(size && colours && basket);
    EXPECT_GE(size->Price(), 1);
    // A maximum below the price of one block would leave a basket unable to hold even a single
    // one.
    EXPECT_GE(basket->MaxBlockNum(), size->Price());
    EXPECT_GT(basket->BlockCollectDuration(), 0.0f);
    EXPECT_FALSE(colours->Colors().empty());
    const Vector3 extent{size->Width(), size->Height(), size->Depth()};

    SceneObject* object = Instantiate(*Template::LoadAsset("Templates/Block"));
    Block* block = object->GetComponent<Block>();
    ASSERT_NE(block, nullptr);
    BoxCollider* box = block->GetBoxCollider();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsTrigger());
    ExpectNear(box->Size(), extent, 1e-6f);
    // Centred at half its height, the box reaches from the origin up to the full block height.
    ExpectNear(box->Center(), {0, size->Height() / 2, 0}, 1e-6f);

    ASSERT_NE(block->GetBlockColorChanger(), nullptr);
    // The cast gives null for any other kind of renderer, and the mesh checks below need a
    // MeshRenderer.
    auto* model = dynamic_cast<MeshRenderer*>(block->GetBlockColorChanger()->GetRenderer());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->DrawnMesh()->Kind(), MeshKind::RoundedCube);
    const Bounds bounds = model->DrawnMesh()->GetBounds();
    // The mesh bounds are unscaled, so they are multiplied by the world scale before being
    // compared with the size in the params.
    ExpectNear(bounds.Size() * model->GetTransform()->LossyScale(), extent, 1e-6f);
    // Adds the scaled lowest point of the mesh to the model's height. A mesh reaching down to -0.5
    // at scale 0.4, for example, has to sit 0.2 above the origin.
    EXPECT_NEAR(model->GetTransform()->Position().y + bounds.Min().y * model->GetTransform()->LossyScale().y,
                0.0f, 1e-6f)
        << "the block stands on its origin, so stacking steps are whole block heights";
    EXPECT_FLOAT_EQ(block->CollectMoveYCurve().Evaluate(1.0f), 0.0f)
        << "a landed block sits exactly in its slot";
    EXPECT_GT(block->CollectMoveYCurve().Evaluate(0.5f), 0.0f);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}
