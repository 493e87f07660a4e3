/*
 * Moves the "Max block" slider of the debug menu while a live basket holds blocks, and checks how
 * the basket answers afterwards. The fixture writes a tuning asset at the path the menu edits,
 * points the test player at it, loads the stage and only then instantiates the menu. Slider and
 * basket thus meet in one parameter asset: one side changes it, the other reads it when asked to
 * collect.
 */
#include "Debugs/DebugMenu.h"
#include "Games/Debugs/DebugOption.h"
#include "engine/scene/Resources.h"
#include "game/Games/Scenes/MainGame/Objects/EconomyTestScene.h"

#include <gtest/gtest.h>
#include <string>

using namespace Engine;
using namespace EconomyTest;
using ::Debugs::DebugIntSlider;
using ::Debugs::DebugMenu;
using Games::Scenes::MainGame::Players::BackBasketParam;

namespace {

// The shipped menu over the economy stage, whose player carries the basket tuning asset the menu
// edits.
class DebugOptionBasketTest : public EconomyScene {
protected:
    void LoadStageWithMenu(int maxBlockNum) {
        m_Assets.Write(
            "Params/BackBasketParam.json",
            fmt::format(
                R"({{"type": "BackBasketParam", "m_MaxBlockNum": {}, "m_BlockCollectDuration": 0.25}})",
                maxBlockNum));
        // An asset cached under this path would hide the file just written, so the cache is
        // emptied before the stage loads.
        Assets::ClearCache();
        std::string player = PlayerObject({0, 0, 0});
        const std::string testParam = "Params/TestBackBasketParam";
        // The test player refers to another asset; without the swap the slider would not reach
        // this basket. If the path were absent, find would give npos and replace would throw.
        player.replace(player.find(testParam), testParam.size(), "Params/BackBasketParam");
        ASSERT_TRUE(LoadObjects({CamerasObject(), AudioObject(), BlockCreatorObject(20), player}));
        std::shared_ptr<Template> menu = Resources::LoadTemplate("DebugMenu");
        ASSERT_TRUE(menu);
        Instantiate(*menu);
        Frame();
        ASSERT_NE(DebugMenu::Instance(), nullptr);
    }
    // Returns a reference, so a missing slider is recorded as a failure and then thrown, as there
    // is nothing to return.
    DebugIntSlider& MaxBlock() {
        for (DebugIntSlider* s :
             DebugMenu::Instance()->GetSceneObject()->GetComponentsInChildren<DebugIntSlider>(true))
            if (s->Title() == "Max block")
                return *s;
        ADD_FAILURE() << "no Max block slider";
        throw std::runtime_error("Max block");
    }
};

} // namespace

TEST_F(DebugOptionBasketTest, MaxBlockBelowTheCarriedAmountRefusesBlocksAtOnceAndKeepsTheCarriedOnes) {
    LogCapture log;
    LoadStageWithMenu(10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "object entry sliders are left out"))
        << "no table in this stage";
    DebugIntSlider& maxBlock = MaxBlock();
    EXPECT_EQ(maxBlock.GetComponentInChildren<UI::Text>(true)->GetText(), "Max block: 10");
    EXPECT_FLOAT_EQ(maxBlock.Slider()->MaxValue(), 100000);

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Basket().Collect(BlockAt({static_cast<float>(i), 0, 2})));
    // Five blocks are carried, so a capacity of 3 lies below the load: collecting stops, but
    // nothing is dropped.
    maxBlock.Slider()->SetValue(3);
    EXPECT_EQ(Assets::Load<BackBasketParam>("Params/BackBasketParam")->MaxBlockNum(), 3);
    EXPECT_FALSE(Basket().CanCollect());
    Block* extra = BlockAt({0, 0, -2});
    EXPECT_FALSE(Basket().Collect(extra));
    EXPECT_EQ(Basket().HaveBlockNum(), 5);
    EXPECT_EQ(Basket().CarriedBlocks().size(), 5u);
    EXPECT_EQ(extra->GetTransform()->Parent(), nullptr);

    // Paying down to two makes room under the new capacity.
    for (int i = 0; i < 3; ++i) {
        Block* paid = nullptr;
        ASSERT_TRUE(Basket().Payment(paid));
        // The payments leave 4, 3 and then 2 blocks against a capacity of 3, so there is room only
        // after the last.
        EXPECT_EQ(Basket().CanCollect(), i == 2) << i;
    }
    maxBlock.OnEndEdit("100");
    // The block refused earlier is free to be taken now: two carried plus this one make three.
    EXPECT_TRUE(Basket().Collect(extra));
    EXPECT_EQ(Basket().HaveBlockNum(), 3);
}
