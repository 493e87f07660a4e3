/*
 * Fills and empties the player's basket through Collect and Payment, then checks what each step
 * leaves behind: counts, sounds, pitches, vibrations, block parents and the camera helper's
 * height. Two counts run side by side: HaveBlockNum adds up block costs and is measured against
 * the capacity, while RealHaveBlockNum counts the blocks themselves. Stage loading and the sound
 * and pitch records come from EconomyScene. Block and basket parameters that differ from the
 * defaults are set before the stage is loaded, and collected blocks need some frames of flight
 * before their resting positions can be compared.
 */
#include "Games/Scenes/MainGame/Objects/IBlockCollecter.h"
#include "Games/Scenes/MainGame/Objects/IBlockPaymenter.h"
#include "Games/Scenes/MainGame/Players/IStageResetter.h"
#include "game/Games/Scenes/MainGame/Objects/EconomyTestScene.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace EconomyTest;
using Games::Scenes::MainGame::Objects::IBlockCollecter;
using Games::Scenes::MainGame::Objects::IBlockPaymenter;
using Games::Scenes::MainGame::Players::BackBasketParam;
using Games::Scenes::MainGame::Players::IStageResetter;
using Libraries::Devices::Vibration;
using SE = SEParam::SEType;
using Sounds = std::vector<SE>;

namespace {

// Vertical step between stacked blocks, so slots 0, 1 and 2 lie at local heights 0, 0.25 and 0.5.
constexpr float HEIGHT = 0.25f;

class BackBasketTest : public EconomyScene {
protected:
    // Hands the basket `count` blocks lying in a row in front of the player; all must fit.
    std::vector<Block*> CollectBlocks(int count) {
        // A refused block is reported by its index but still returned, so the result has `count`
        // entries even after a failure. ASSERT macros cannot be used here because the function
        // returns a value.
        std::vector<Block*> blocks;
        for (int i = 0; i < count; ++i) {
            Block* block = BlockAt({static_cast<float>(i), 0, 2});
            EXPECT_TRUE(Basket().Collect(block)) << i;
            blocks.push_back(block);
        }
        return blocks;
    }
    Block* Pay() {
        // Payment hands the block back through this reference. It starts as null so that a failed
        // payment does not return a stale pointer.
        Block* block = nullptr;
        EXPECT_TRUE(Basket().Payment(block));
        return block;
    }
    void Land() { Frames(20); } // longer than a collect flight

    // Stays empty until a test connects a handler that appends to it; collects made before that
    // leave no trace here.
    std::vector<int> m_Changes;
};

} // namespace

TEST_F(BackBasketTest, TenCollectsFillABasketOfTenWithARisingPitchAndThenTheFullSound) {
    LoadStage();
    const Engine::Connection changeConnection =
        Basket().OnChangedHaveBlockNumAction().Connect([this](int v) { m_Changes.push_back(v); });
    CollectBlocks(10);
    EXPECT_EQ(Basket().HaveBlockNum(), 10);
    EXPECT_EQ(Basket().RealHaveBlockNum(), 10);
    EXPECT_FALSE(Basket().CanCollect());
    EXPECT_EQ(m_Changes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // The pitch follows the fill level after the collect: the first block gives 0.5 + 1.5 * 1/10 =
    // 0.65 and the tenth gives 2.0.
    std::vector<float> pitches = Pitches(10);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(pitches[static_cast<size_t>(i)], 0.5f + 1.5f * (i + 1) / 10.0f, 1e-5f) << i;
    // The tenth collect plays its own sound first and the full sound after it, making eleven
    // sounds. The full sound brings no vibration, so the request count stays at ten.
    Sounds expected(10, SE::CollectAndPayment);
    expected.push_back(SE::MaxBlockHave);
    EXPECT_EQ(SoundsPlayed(), expected);
    EXPECT_EQ(Vibration::RequestCount(), 10);
    EXPECT_EQ(Vibration::LastRequestMilliseconds(), 20);

    Block* extra = BlockAt({0, 0, -2});
    EXPECT_FALSE(Basket().Collect(extra));
    EXPECT_EQ(SoundsPlayed(), expected) << "a refused block is silent";
    EXPECT_EQ(Vibration::RequestCount(), 10);
    EXPECT_EQ(m_Changes.size(), 10u);
    EXPECT_EQ(extra->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(Basket().HaveBlockNum(), 10);
}

TEST_F(BackBasketTest, ADearBlockFillsTheBasketSooner) {
    SetBlockParam(2);
    SetBasketParam(5);
    LoadStage();
    CollectBlocks(1);
    EXPECT_TRUE(Basket().CanCollect()) << "2 + 2 <= 5";
    CollectBlocks(1);
    // Two blocks at a cost of 2 each count as 4 towards the capacity, but as 2 real blocks.
    EXPECT_EQ(Basket().HaveBlockNum(), 4);
    EXPECT_EQ(Basket().RealHaveBlockNum(), 2);
    EXPECT_FALSE(Basket().CanCollect()) << "4 + 2 > 5";
    // Full means that one more block would not fit, not that the capacity is reached exactly: the
    // full sound plays at 4 of 5.
    EXPECT_EQ(SoundsPlayed(), (Sounds{SE::CollectAndPayment, SE::CollectAndPayment, SE::MaxBlockHave}));
    // The pitch uses the cost count, not the number of blocks: 4/5 * 1.5 + 0.5 = 1.7.
    EXPECT_NEAR(Pitches(2)[1], 4.0f / 5.0f * 1.5f + 0.5f, 1e-5f);
    EXPECT_FALSE(Basket().Collect(BlockAt({0, 0, 3})));
}

TEST_F(BackBasketTest, BlocksStackOneHeightApartAndAPaidSlotIsFilledAgain) {
    LoadStage();
    std::vector<Block*> blocks = CollectBlocks(3);
    Land();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[static_cast<size_t>(i)]->GetTransform()->Parent(), BasketPoint());
        EXPECT_NEAR(blocks[static_cast<size_t>(i)]->GetTransform()->LocalPosition().y, HEIGHT * i, 1e-5f);
    }

    // Read before the payment, because the block then loses its parent and must keep this world
    // position.
    const Vector3 where = blocks[2]->GetTransform()->Position();
    Block* paid = Pay();
    EXPECT_EQ(paid, blocks[2]) << "the last block collected leaves first";
    EXPECT_EQ(paid->GetTransform()->Parent(), nullptr);
    EXPECT_NEAR(Math::Distance(paid->GetTransform()->Position(), where), 0.0f, 1e-5f);

    // Two blocks remain in slots 0 and 1, so the new one must land in the freed slot 2, at height
    // 0.5, and not one step higher.
    Block* next = BlockAt({5, 0, 5});
    ASSERT_TRUE(Basket().Collect(next));
    Land();
    EXPECT_NEAR(next->GetTransform()->LocalPosition().y, HEIGHT * 2, 1e-5f);
    EXPECT_EQ(Basket().CarriedBlocks().size(), 3u);
}

TEST_F(BackBasketTest, PaymentsLowerThePitchAndMoveTheCameraToTheNewTop) {
    LoadStage(20, {2, 0, 0});
    std::vector<Block*> blocks = CollectBlocks(4);
    Land();
    // The helper sits at the world height of the top block: with four blocks that is slot 3, 1.0 +
    // 0.75 = 1.75.
    EXPECT_NEAR(AssistantHeight(), blocks[3]->GetTransform()->Position().y, 1e-5f);

    // The four collects have already made sounds and vibrations, so the payment is measured as a
    // difference from these counts.
    const size_t before = SoundsPlayed().size();
    const int vibrations = Vibration::RequestCount();
    Pay();
    EXPECT_NEAR(AssistantHeight(), 1.0f + HEIGHT * 2, 1e-5f)
        << "the basket sits one unit up; two blocks below the top";
    EXPECT_EQ(SoundsPlayed().size(), before + 1);
    EXPECT_EQ(SoundsPlayed().back(), SE::CollectAndPayment);
    // Three of ten are left after the payment, which gives 0.95.
    EXPECT_NEAR(Pitches(5)[4], 3.0f / 10.0f * 1.5f + 0.5f, 1e-5f) << "the fifth pitched play is the payment";
    EXPECT_EQ(Vibration::RequestCount(), vibrations + 1);
    EXPECT_EQ(Vibration::LastRequestMilliseconds(), 20);

    Pay();
    Pay();
    Pay();
    EXPECT_FLOAT_EQ(AssistantHeight(), 0.0f) << "an emptied basket puts the camera helper at 0";
    // Four collects and four payments make eight pitched plays. The last one is at a fill level of
    // 0, so just the base pitch of 0.5 remains.
    EXPECT_NEAR(Pitches(8)[7], 0.5f, 1e-5f);
    EXPECT_EQ(Basket().HaveBlockNum(), 0);
    EXPECT_FALSE(Basket().CanPayment());
}

TEST_F(BackBasketTest, AnEmptyBasketRefusesAPaymentQuietly) {
    LoadStage();
    const Engine::Connection changeConnection =
        Basket().OnChangedHaveBlockNumAction().Connect([this](int v) { m_Changes.push_back(v); });
    // Starts as a real block, so the null check below proves that a refused payment clears the
    // caller's pointer.
    Block* block = BlockAt({0, 0, 0});
    EXPECT_FALSE(Basket().CanPayment());
    EXPECT_FALSE(Basket().Payment(block));
    EXPECT_EQ(block, nullptr);
    EXPECT_TRUE(m_Changes.empty());
    EXPECT_TRUE(SoundsPlayed().empty());
    EXPECT_EQ(Vibration::RequestCount(), 0);
}

TEST_F(BackBasketTest, TheChangeEventComesBeforeTheBlockMovesAndBeforeTheSound) {
    LoadStage();
    Block* block = BlockAt({0, 0, 2});
    struct Seen {
        int value;
        Transform* parent;
        size_t sounds;
        int vibrations;
    };
    std::vector<Seen> seen;
    // The handler takes its snapshot while the event is being raised, which is what exposes the
    // order of steps inside Collect and Payment.
    const Engine::Connection changeConnection = Basket().OnChangedHaveBlockNumAction().Connect([&](int v) {
        seen.push_back(
            {v, block->GetTransform()->Parent(), SoundsPlayed().size(), Vibration::RequestCount()});
    });
    ASSERT_TRUE(Basket().Collect(block));
    Block* paid = nullptr;
    ASSERT_TRUE(Basket().Payment(paid));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].value, 1);
    EXPECT_EQ(seen[0].parent, nullptr);
    EXPECT_EQ(seen[0].sounds, 0u);
    EXPECT_EQ(seen[0].vibrations, 0);
    EXPECT_EQ(seen[1].value, 0);
    EXPECT_EQ(seen[1].parent, BasketPoint()) << "the block is still carried when the payment is announced";
    // This one sound and one vibration belong to the earlier collect; those of the payment have
    // not happened yet.
    EXPECT_EQ(seen[1].sounds, 1u);
    EXPECT_EQ(seen[1].vibrations, 1);
}

TEST_F(BackBasketTest, ACapacityChangedAtRunTimeCountsFromTheNextTest) {
    SetBasketParam(3);
    LoadStage();
    CollectBlocks(3);
    EXPECT_FALSE(Basket().CanCollect());
    // The test relies on this load returning the same shared asset the basket reads; with a
    // separate copy the setter calls would have no effect on it.
    auto param = Assets::Load<BackBasketParam>("Params/TestBackBasketParam");
    param->SetMaxBlockNum(5);
    EXPECT_TRUE(Basket().CanCollect());
    CollectBlocks(2);
    // The basket now holds 5 against a capacity of 1. It must refuse more blocks, yet keep and pay
    // out those it has.
    param->SetMaxBlockNum(1);
    EXPECT_FALSE(Basket().CanCollect());
    EXPECT_EQ(Basket().RealHaveBlockNum(), 5) << "carried blocks are never dropped";
    EXPECT_TRUE(Basket().CanPayment());
}

TEST_F(BackBasketTest, FieldsFindTheBasketThroughItsInterfaces) {
    LoadStage();
    SceneObject* player = World().ActiveScene()->Find("Player");
    // The cast picks the interface part of the basket, whose address may differ from that of the
    // basket itself.
    EXPECT_EQ(player->GetComponent<IBlockCollecter>(), static_cast<IBlockCollecter*>(&Basket()));
    EXPECT_EQ(player->GetComponent<IBlockPaymenter>(), static_cast<IBlockPaymenter*>(&Basket()));
    EXPECT_NE(player->GetComponent<IStageResetter>(), nullptr);
    Ref<IBlockCollecter> ref(player->GetComponent<IBlockCollecter>());
    EXPECT_TRUE(ref);
}

TEST_F(BackBasketTest, ABasketWithoutItsParametersSaysSoAndTakesNothing) {
    // Created before loading, so errors logged during the load or in the first frame are both
    // captured.
    LogCapture log;
    ASSERT_TRUE(LoadObjects(
        {BlockCreatorObject(2), R"({"name": "Player", "components": [{"type": "BackBasket"}]})"}));
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_BackBasketParam is not set"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_BlockParam is not set"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_BackBasketTransform is not set"));
    EXPECT_FALSE(Basket().CanCollect());
    EXPECT_FALSE(Basket().Collect(BlockAt({0, 0, 0})));
}
