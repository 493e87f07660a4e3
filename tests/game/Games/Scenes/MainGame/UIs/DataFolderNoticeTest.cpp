/*
 * Loads the real play screen template twice, once with the data folder marked read-only and once
 * writable, and checks that the notice object is active only in the first case. The flag is set
 * before the template is instantiated, so the notice can pick it up as it starts.
 */
#include "Games/Scenes/MainGame/UIs/DataFolderNotice.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "game/Games/Scenes/MainGame/UIs/UiSceneTest.h"

#include <gtest/gtest.h>

using Games::Scenes::MainGame::UIs::DataFolderNotice;

namespace {

class DataFolderNoticeTest : public ScreensTest::UiSceneTest {
protected:
    // The flag is set through a static call and does not belong to the test's world, so it is
    // cleared here to keep it from leaking into later tests.
    ~DataFolderNoticeTest() override { Engine::Paths::SetPersistentDataReadOnly(false); }
};

} // namespace

// The shipped play screen tells the player when progress is not kept, and only then.
TEST_F(DataFolderNoticeTest, ThePlayScreenSaysSoOnlyWhenTheDataFolderCannotBeWritten) {
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        // A fresh world for each pass keeps the read-only screen from being found in the writable
        // one.
        NewWorld();
        Engine::Paths::SetPersistentDataReadOnly(readOnly);
        std::shared_ptr<Engine::Template> tmpl = Engine::Template::LoadAsset("Templates/UI/MainGameUI");
        ASSERT_TRUE(tmpl);
        Engine::SceneObject* root = Engine::Instantiate(*tmpl);
        Frame();
        Engine::Transform* notice = root->GetTransform()->Find("SafeArea/GamePlay/NotSavedNotice");
        ASSERT_NE(notice, nullptr);
        DataFolderNotice* component = notice->GetSceneObject()->GetComponent<DataFolderNotice>();
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->IsShowing(), readOnly);
        EXPECT_EQ(notice->GetSceneObject()->ActiveSelf(), readOnly);
        Engine::Transform* text = notice->Find("Text");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetSceneObject()->GetComponent<Engine::UI::Text>()->GetText(),
                  "Progress is not saved: the data folder cannot be written");
    }
}
