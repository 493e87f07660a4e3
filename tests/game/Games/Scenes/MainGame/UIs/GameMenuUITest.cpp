// The menus' hold on the game's clock, on their own (no panels, no fade): closing a panel ends
// only the menu's own reason to stop time.
#include "Games/Scenes/MainGame/UIs/GameMenuUI.h"
#include "Libraries/Analytics/SocialSdkInitializer.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>

using Games::Scenes::MainGame::UIs::GameMenuUI;

namespace {

class GameMenuUITest : public TestSupport::WorldTest {
protected:
    ~GameMenuUITest() override { Engine::Time::Reset(); }
};

TEST_F(GameMenuUITest, ClosingAPanelLeavesTheClockToItsOtherWriters) {
    struct Case {
        const char* name;
        std::function<void()> whilePaused;
        float afterClose;
    };
    const Case cases[] = {
        {"the social service covers the game",
         [] { Libraries::Analytics::SocialSdkInitializer::OnGameVisibilityChanged(false); }, 0.0f},
        {"the debug menu chooses double speed", [] { Engine::Time::SetTimeScale(2.0f); }, 2.0f},
    };
    for (const Case& c : cases) {
        Engine::Time::Reset();
        GameMenuUI* menu = Engine::SceneObject::Create("Menu")->AddComponent<GameMenuUI>();
        Frame();
        menu->OpenPause();
        c.whilePaused();
        EXPECT_EQ(Engine::Time::TimeScale(), 0.0f) << c.name;
        menu->OpenSettings();
        menu->Close();
        EXPECT_EQ(Engine::Time::TimeScale(), c.afterClose) << c.name;
        World().Destroy(menu->GetSceneObject());
        Frame();
    }
}

} // namespace
