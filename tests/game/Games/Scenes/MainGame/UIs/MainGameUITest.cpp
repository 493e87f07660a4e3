/*
 * Checks the holder of the ready, play and result screens, first on the shipped template and then
 * on small JSON scenes. The first test instantiates the template, looks up its parts by path,
 * calls Init and then runs the play and result screens in the order the game's flow uses them. The
 * other two check that the play screen's Init draws the starting amount, and that a holder without
 * screens logs the missing fields instead of failing.
 */
#include "Games/Scenes/MainGame/UIs/MainGameUI.h"
#include "Games/Buttons/ButtonController.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Template.h"
#include "game/Games/Scenes/MainGame/UIs/UiSceneTest.h"

#include <algorithm>
#include <gtest/gtest.h>

using Games::Buttons::ButtonController;
using Games::Scenes::MainGame::UIs::GamePlayUI;
using Games::Scenes::MainGame::UIs::MainGameUI;
using Games::Scenes::MainGame::UIs::ResultUI;

namespace {

class MainGameUITest : public ScreensTest::UiSceneTest {
protected:
    // Returns null when the template cannot be loaded, so the caller has to check the root. The
    // frame lets the new objects have their first frame before anything is looked up.
    Engine::SceneObject* InstantiateShipped() {
        std::shared_ptr<Engine::Template> tmpl = Engine::Template::LoadAsset("Templates/UI/MainGameUI");
        if (!tmpl)
            return nullptr;
        Engine::SceneObject* root = Engine::Instantiate(*tmpl);
        Frame();
        return root;
    }
    // The path is relative to the root, not to the scene. A missing object and a missing component
    // both give null, so a caller asserts before it dereferences.
    template <typename T> T* On(Engine::SceneObject* root, const std::string& path) {
        Engine::Transform* t = root->GetTransform()->Find(path);
        return t ? t->GetSceneObject()->GetComponent<T>() : nullptr;
    }
};

TEST_F(MainGameUITest, TheShippedScreensAreWiredAndStartAsTheFlowExpects) {
    // The capture must exist before the template is instantiated, or errors logged while it loads
    // and wakes would be missed.
    Engine::LogCapture log;
    Engine::SceneObject* root = InstantiateShipped();
    ASSERT_NE(root, nullptr);
    // The counter's slot may still be empty; nothing else may be missing.
    for (const Engine::LogLine& line : log.Lines()) {
        if (line.level == Engine::LogLevel::Error) {
            EXPECT_NE(line.text.find("HaveBlockNum"), std::string::npos) << line.text;
        }
    }

    MainGameUI* ui = root->GetComponent<MainGameUI>();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->ReadyUI(), nullptr);
    ASSERT_NE(ui->GamePlayUI(), nullptr);
    ASSERT_NE(ui->ResultUI(), nullptr);
    EXPECT_NE(root->GetTransform()->Find("SafeArea/GamePlay/HaveBlockNum"), nullptr);
    EXPECT_NE(On<ButtonController>(root, "SafeArea/Ready/StartButton"), nullptr);
    Engine::UI::Image* banner = On<Engine::UI::Image>(root, "SafeArea/Result/Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->Sprite(), "ClearBanner");
    auto* bursts = On<Engine::ParticleSystem>(root, "SafeArea/Result/Bursts/Left");
    ASSERT_NE(bursts, nullptr);
    EXPECT_FALSE(bursts->IsPlaying()) << "the bursts wait for the result screen";

    auto* ready = On<Engine::UI::CanvasGroup>(root, "SafeArea/Ready");
    auto* play = On<Engine::UI::CanvasGroup>(root, "SafeArea/GamePlay");
    auto* result = On<Engine::UI::CanvasGroup>(root, "SafeArea/Result");
    // Up to here the template is as authored; the checks below hold for the state after Init.
    // Ready and play are hidden by alpha, while the result screen and its next button are inactive
    // objects.
    ui->Init();
    EXPECT_FALSE(ready->BlocksRaycasts());
    EXPECT_FLOAT_EQ(ready->Alpha(), 0.0f) << "the flow never starts the ready screen: it must not cover play";
    EXPECT_FLOAT_EQ(play->Alpha(), 0.0f);
    EXPECT_FALSE(play->BlocksRaycasts()) << "play touches go to the joystick";
    EXPECT_FALSE(result->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(root->GetTransform()->Find("SafeArea/Result/NextButton")->GetSceneObject()->ActiveSelf());

    ui->GamePlayUI()->Disp(true);
    EXPECT_FLOAT_EQ(play->Alpha(), 1.0f);

    // The clear, as the flow runs it: the banner comes and goes within twice the fade duration.
    ui->ResultUI()->StartUI();
    // The last pass leaves the loop before the increment, so this counts the frame steps after the
    // first update. The first update runs at elapsed time 0, which makes two one-second fades 120
    // steps, or 2.0 seconds. The limit of 600 ends the loop if the screen never gets back to None.
    int updates = 0;
    float peak = 0.0f;
    do {
        Frame();
        ui->ResultUI()->ManagedUpdate();
        // The peak is recorded on the way because alpha is back at 0 when the loop ends.
        peak = std::max(peak, result->Alpha());
    } while (ui->ResultUI()->CurrState() != ResultUI::State::None && ++updates < 600);
    EXPECT_FLOAT_EQ(peak, 1.0f);
    EXPECT_FLOAT_EQ(result->Alpha(), 0.0f);
    EXPECT_NEAR(updates / 60.0f, 2.0f, 0.05f) << "the shipped fade lasts one second each way";
    EXPECT_FALSE(result->BlocksRaycasts()) << "the banner never takes the player's touches";

    // Nothing to undo twice over.
    ui->Release();
    ui->Release();
}

TEST_F(MainGameUITest, ThePlayScreenStartsTheCounterAtNothingHeld) {
    // Both assets are written before the scene is loaded, since the counter names them by path.
    WriteAsset("Params/TestBlockParam.json", R"({"type": "BlockParam", "m_Price": 1})");
    WriteAsset("Params/TestBackBasketParam.json", R"({"type": "BackBasketParam", "m_MaxBlockNum": 30})");
    // The group is authored at alpha 0.5, which is neither of the values Disp writes, and with
    // touch blocking on, so a change to either can be seen. The counter has no full marker here;
    // drawing the amount must work without one.
    ASSERT_TRUE(LoadObjects({R"({"name": "Canvas", "transform": {"type": "RectTransform"},
        "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "transform": {"type": "RectTransform"}, "components": [
                {"type": "CanvasGroup", "m_Alpha": 0.5, "m_BlocksRaycasts": true},
                {"type": "GamePlayUI", "m_CanvasGroup": "Canvas/Play", "m_HaveBlockNumUI": "Canvas/Play/Count"}],
             "children": [{"name": "Count", "transform": {"type": "RectTransform"}, "components": [
                {"type": "Text"}, {"type": "HaveBlockNumUI", "m_BlockParam": "Params/TestBlockParam",
                 "m_BackBasketParam": "Params/TestBackBasketParam", "m_Text": "Canvas/Play/Count",
                 "m_FullImage": null}]}]}]})"}));
    Frame();
    GamePlayUI& play = Get<GamePlayUI>("Canvas/Play");
    // Init passes 0 to the counter, which turns the empty label into 0/30. Without that the label
    // would stay blank until the amount first changed.
    play.Init();
    EXPECT_EQ(Get<Engine::UI::Text>("Canvas/Play/Count").GetText(), "0/30");
    EXPECT_EQ(play.HaveBlockNumUI(), &Get<Games::Scenes::MainGame::UIs::HaveBlockNumUI>("Canvas/Play/Count"));

    auto& group = Get<Engine::UI::CanvasGroup>("Canvas/Play");
    play.Disp(true);
    EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);
    play.Disp(false);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.0f);
    EXPECT_TRUE(group.BlocksRaycasts()) << "showing and hiding leave touch blocking alone";
}

TEST_F(MainGameUITest, AHolderWithoutScreensSaysWhichAreMissing) {
    ASSERT_TRUE(LoadObjects({R"({"name": "UI", "components": [{"type": "MainGameUI"}]})"}));
    // The capture starts after loading, so the messages looked for come from the calls below.
    Engine::LogCapture log;
    MainGameUI& ui = Get<MainGameUI>("UI");
    // Init and Release both have to get past three null screens. A crash in either would end the
    // run before the log is checked.
    ui.Init();
    ui.Release();
    for (const char* field : {"m_ReadyUI", "m_GamePlayUI", "m_ResultUI"})
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, field)) << field;
}

} // namespace
