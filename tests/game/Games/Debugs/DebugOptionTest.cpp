/*
 * Runs the game's initialisation with the debug menu switched on and checks what the menu's
 * widgets do to the game clock, the object table, the save file and the loaded scene. The fixture
 * prepares a small stage, and StartGame() sets the menu flag, loads the stage, instantiates the
 * manager templates and waits until initialisation is done. Tests then look up widgets by their
 * text, operate them and read the effect from the game side. Reloads are the recurring theme: the
 * scene's objects are replaced, while the menu and the edited table stay.
 */
#include "Games/Debugs/DebugOption.h"
#include "Debugs/DebugMenu.h"
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "Games/Debugs/DebugMenuCreator.h"
#include "Games/Scenes/MainGame/MainGameScene.h"
#include "Games/Scenes/SceneBase.h"
#include "Games/Scenes/SceneManager.h"
#include "Games/Startups/Startup.h"
#include "engine/app/AppSceneLoader.h"
#include "engine/debug/ImGuiLayer.h"
#include "game/Games/Scenes/MainGame/Objects/StageTestScene.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <nlohmann/json.hpp>
#include <string>

using namespace Engine;
using namespace StageTest;
using ::Debugs::DebugButton;
using ::Debugs::DebugFloatSlider;
using ::Debugs::DebugIntSlider;
using ::Debugs::DebugMenu;
using ::Debugs::DebugToggle;
using Games::Apps::AppInitializer;
using Games::DataTables::ObjectTable;
using Games::Debugs::DebugMenuCreator;
using Games::Debugs::DebugOption;
using Games::Scenes::SceneBase;
using Games::Scenes::SceneManager;
using Games::Scenes::MainGame::Objects::BlockCreateField;

namespace {

// Stands for the main game's flow: the walkers and the stage objects start with the scene, which
// then stays in play.
class DebugStageScene : public SceneBase {
    ENGINE_COMPONENT(DebugStageScene)
public:
    Games::Scenes::SceneName SceneName() const override { return Games::Scenes::SceneName::MainGame; }

protected:
    int SceneStartState() override {
        // The walkers' manager is initialised before the stage objects, and both must already
        // exist in the scene when this state runs.
        Games::Scenes::MainGame::NonPlayers::NonPlayerManager::Instance()->Init();
        StageObjectManager::Instance()->Init();
        return static_cast<int>(SceneBaseState::SceneUpdate);
    }
    // Returning its own state keeps the scene here, so only a scene load ends it.
    int SceneUpdateState() override { return static_cast<int>(SceneBaseState::SceneUpdate); }
};
ENGINE_REGISTER_COMPONENT(DebugStageScene) {
    fields.Base<SceneBase>();
}

// A run of the game that shows the debug menu, started in a small stage scene that can be
// reloaded: the start-up managers, the table and the save from files, the menu made during the
// app initialisation.
class DebugOptionTest : public StageScene {
protected:
    DebugOptionTest() {
        // Both singletons outlive a test's world, so state left by an earlier test is dropped
        // before this one starts.
        AppInitializer::ResetInstance();
        DebugMenuCreator::ResetInstance();
        std::string scene = R"({"name": "DebugStage", "objects": [)" + ManagerObjects() + "," +
                            Instance("House", "Home", 1, {0, 0, 0}) + "," +
                            Instance("House", "House", 2, {10, 0, 0}) +
                            R"(, {"name": "Controller", "components": [{"type": "DebugStageScene"}]}]})";
        m_Assets.Write("Scenes/DebugStage.json", scene);
        m_Assets.Write("Resources/DataTable/ObjectTable.json", STAGE_TABLE);
        Engine::AppSceneLoader::Install(World());
        // The same stage fills both places of the list, which gives the tests a valid scene at
        // index 1 to load.
        World().SetBuildScenes({"Scenes/DebugStage", "Scenes/DebugStage"});
    }
    ~DebugOptionTest() override {
        // The world is taken down first, so objects that go with it are gone before the singletons
        // are reset.
        m_World.reset();
        AppInitializer::ResetInstance();
        DebugMenuCreator::ResetInstance();
    }

    // The start-up hook and the first frames, until the scene has started.
    void StartGame() {
        // The flag has to be set before the managers run, because initialisation then includes
        // making the menu.
        AppInitializer::Instance().SetCreateDebugMenu(true);
        ASSERT_TRUE(World().LoadSceneNow(1));
        for (const char* path : {"Templates/Managers/DataManagers", "Templates/Managers/SceneManager"}) {
            std::shared_ptr<Template> managers = Template::LoadAsset(path);
            ASSERT_TRUE(managers) << path;
            Instantiate(*managers);
        }
        // Initialisation is spread over frames; a result above 0 means that it finished within the
        // limit of 30.
        ASSERT_GT(FramesUntil([] { return AppInitializer::Instance().IsInitialized(); }, 30), 0);
        // One further frame lets the menu build its options, without which Content() would still
        // be null.
        Frame();
        ASSERT_NE(DebugMenu::Instance(), nullptr);
        ASSERT_NE(Option().Content(), nullptr) << "the options are built at the menu's first frame";
    }

    DebugMenu& Menu() { return *DebugMenu::Instance(); }
    DebugOption& Option() { return *Menu().GetComponent<DebugOption>(); }
    // The search takes in inactive objects, so buttons of a closed menu are found as well. The
    // label must match in full, and a miss is reported and then thrown because a reference has to
    // be returned.
    DebugButton& Button(const std::string& label) {
        for (DebugButton* b : Menu().GetSceneObject()->GetComponentsInChildren<DebugButton>(true))
            if (b->GetComponentInChildren<UI::Text>(true)->GetText() == label)
                return *b;
        ADD_FAILURE() << "no button " << label;
        throw std::runtime_error(label);
    }
    // Matches the title and not the label, since the label also carries the current value, as in
    // "Obj id: 1", and changes with every edit.
    template <typename T> T& Slider(const std::string& title) {
        for (T* s : Menu().GetSceneObject()->GetComponentsInChildren<T>(true))
            if (s->Title() == title)
                return *s;
        ADD_FAILURE() << "no slider " << title;
        throw std::runtime_error(title);
    }
    static std::string LabelOf(const Component& widget) {
        return widget.GetComponentInChildren<UI::Text>(true)->GetText();
    }
    // Takes the position in the table, counted from 0, whereas GetData() takes an id: Row(3) is
    // the entry that GetData(4) returns.
    ObjectTable::Data& Row(int index) {
        return (*ObjectTable::Instance()->Elements())[static_cast<size_t>(index)];
    }
    BlockCreateField& HomeField() { return *Find("Home")->GetComponentInChildren<BlockCreateField>(true); }
    // Asks for the whole hierarchy, so a widget under an inactive parent does not count as shown;
    // null gives false.
    bool Shown(const Component* widget) { return widget && widget->GetSceneObject()->ActiveInHierarchy(); }
};

} // namespace

TEST_F(DebugOptionTest, InitialisationWaitsForTheMenuWhichSurvivesReloadsAndStartsClosed) {
    AppInitializer::Instance().SetCreateDebugMenu(true);
    ASSERT_TRUE(World().LoadSceneNow(1));
    for (const char* path : {"Templates/Managers/DataManagers", "Templates/Managers/SceneManager"})
        Instantiate(*Template::LoadAsset(path));
    // StartGame() is not used here because the loop has to note the frame at which the table was
    // loaded. Zero stands for "not yet", so only the first such frame is kept.
    int frames = 0, tableLoadedAt = 0;
    while (!AppInitializer::Instance().IsInitialized() && frames < 30) {
        Frame();
        ++frames;
        if (!tableLoadedAt && ObjectTable::Instance()->IsLoaded())
            tableLoadedAt = frames;
    }
    ASSERT_TRUE(AppInitializer::Instance().IsInitialized());
    // Were initialisation finished by the table alone, both numbers would be equal; the menu has
    // to cost at least one more frame.
    EXPECT_GT(frames, tableLoadedAt) << "initialisation waited for the menu after the table";
    EXPECT_TRUE(DebugMenuCreator::Instance().IsCompleted());
    ASSERT_NE(DebugMenu::Instance(), nullptr);
    EXPECT_TRUE(Menu().GetSceneObject()->GetScene()->IsPersistent());
    EXPECT_EQ(World().FindObjectsOfType<DebugMenu>(true).size(), 1u);

    Frame();
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_FALSE(Option().Content()->ActiveSelf());
    // The space and the toggle take turns: the space is shown while the menu is closed, the toggle
    // while it is open.
    EXPECT_TRUE(Shown(Option().HideDebugMenuSpace()));
    EXPECT_FALSE(Shown(Option().HideDebugMenuToggle()));
    EXPECT_TRUE(Shown(&Button("Debug Menu")));

    // A Ref turns false once its object is destroyed, so it can be held across the reload where a
    // plain pointer would dangle.
    Ref<DebugMenu> menu(&Menu());
    Option().Content()->SetActive(true);
    Button("Reload scene (Experimental)").Button()->Press();
    // The press only queues the load, so frames have to pass before the new scene can be examined.
    Frames(2);
    EXPECT_EQ(DebugMenu::Instance(), menu.Get()) << "the same menu after the reload";
    EXPECT_EQ(World().FindObjectsOfType<DebugMenu>(true).size(), 1u);
}

TEST_F(DebugOptionTest, WithoutTheMenuTemplateTheGameStartsAnyway) {
    // Text that is not valid JSON makes the template fail to load, which has to be reported
    // without holding up the start.
    m_Assets.Write("Resources/DebugMenu.json", "{ broken");
    LogCapture log;
    AppInitializer::Instance().SetCreateDebugMenu(true);
    ASSERT_TRUE(World().LoadSceneNow(1));
    for (const char* path : {"Templates/Managers/DataManagers", "Templates/Managers/SceneManager"})
        Instantiate(*Template::LoadAsset(path));
    // The failed menu must still count as dealt with, otherwise initialisation would wait for it
    // and the 30 frames would run out.
    EXPECT_GT(FramesUntil([] { return AppInitializer::Instance().IsInitialized(); }, 30), 0);
    EXPECT_EQ(DebugMenu::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ファイルのロードに失敗しました. Path[DebugMenu]"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "starting without it"));
}

TEST_F(DebugOptionTest, TheMenuButtonOpensAndClosesTheOptionsAndStillWorksHidden) {
    StartGame();
    Engine::Debug::ImGuiLayer& overlay = World().GetSystem<Engine::Debug::ImGuiLayer>();
    // The headless overlay gives the widgets real rectangles on a 720 by 1280 screen, so the
    // button can be hit by position.
    overlay.InitHeadless({720.0f, 1280.0f});
    overlay.Draw();
    overlay.Draw();
    DebugButton& menuButton = Button("Debug Menu");
    // Sends a tap through the overlay's mouse input instead of calling Press(). Moving, pressing
    // and releasing each get a draw of their own, because ImGui detects a click from changes
    // between frames. The rectangle is read anew on each tap. A failing ASSERT inside leaves only
    // the lambda, and the test goes on.
    auto tap = [&] {
        const std::optional<Rect> r = overlay.DrawnRect(*menuButton.GetSceneObject());
        ASSERT_TRUE(r.has_value());
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(r->center().x, r->center().y);
        overlay.Draw();
        io.MouseDown[0] = true;
        overlay.Draw();
        io.MouseDown[0] = false;
        overlay.Draw();
    };

    tap();
    EXPECT_TRUE(Menu().IsOpen());
    EXPECT_FALSE(Shown(Option().HideDebugMenuSpace()));
    EXPECT_TRUE(Shown(Option().HideDebugMenuToggle()));
    EXPECT_TRUE(Option().Content()->ActiveInHierarchy());
    // A rectangle proves that the slider was really drawn, beyond merely being active.
    EXPECT_TRUE(overlay.DrawnRect(*Slider<DebugFloatSlider>("Time Scale").GetSceneObject()).has_value());

    DebugToggle& hide = *Option().HideDebugMenuToggle();
    EXPECT_FALSE(hide.Toggle()->IsOn());
    // Hiding works through the alpha of the button's CanvasGroup, not by deactivating it; an
    // inactive button would have no rectangle and the next tap would miss.
    hide.Toggle()->SetIsOn(true);
    const UI::CanvasGroup* buttonGroup = menuButton.GetComponent<UI::CanvasGroup>();
    ASSERT_NE(buttonGroup, nullptr);
    EXPECT_FLOAT_EQ(buttonGroup->Alpha(), 0.0f);

    // Invisible, in its place, and still taking the tap.
    tap();
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_TRUE(Shown(Option().HideDebugMenuSpace()));
    EXPECT_FALSE(Shown(Option().HideDebugMenuToggle()));
    EXPECT_FALSE(Option().Content()->ActiveInHierarchy());
    EXPECT_FALSE(overlay.DrawnRect(*Option().Content()).has_value());
    tap();
    EXPECT_TRUE(Menu().IsOpen());
    // Closing and reopening does not reset the toggle, so the button stays invisible until it is
    // switched off.
    EXPECT_TRUE(hide.Toggle()->IsOn());
    hide.Toggle()->SetIsOn(false);
    EXPECT_FLOAT_EQ(buttonGroup->Alpha(), 1.0f);
}

TEST_F(DebugOptionTest, TimeScaleSliderDrivesTheGameClock) {
    StartGame();
    DebugFloatSlider& timeScale = Slider<DebugFloatSlider>("Time Scale");
    EXPECT_EQ(LabelOf(timeScale), "Time Scale: 1");
    timeScale.Slider()->SetValue(4.0f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 4.0f);
    EXPECT_EQ(LabelOf(timeScale), "Time Scale: 4");
    const double before = Time::TimeSinceStart();
    Frames(30);
    // 30 frames make half a second of real time, and at a scale of 4 that is 0.5 * 4 = 2 seconds
    // on the game clock.
    EXPECT_NEAR(Time::TimeSinceStart() - before, 2.0, 1e-3) << "half a real second is two game seconds";

    // Typed values are held to the slider's range: 25 ends at the maximum of 10, and 0 at the
    // minimum of 1.
    timeScale.OnEndEdit("25");
    EXPECT_FLOAT_EQ(Time::TimeScale(), 10.0f);
    timeScale.OnEndEdit("0");
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f) << "the slider's minimum";
}

TEST_F(DebugOptionTest, ObjectEntryEditsGoIntoTheTableAndShowAfterAReload) {
    StartGame();
    DebugIntSlider& index = Slider<DebugIntSlider>("Obj idx");
    DebugIntSlider& id = Slider<DebugIntSlider>("Obj id");
    DebugIntSlider& rate = Slider<DebugIntSlider>("Block/s");
    DebugIntSlider& capacity = Slider<DebugIntSlider>("Capacity");
    // Positions count from 0, so four entries give a highest index of 3.
    EXPECT_FLOAT_EQ(index.Slider()->MaxValue(), 3) << "four entries";
    EXPECT_EQ(LabelOf(id), "Obj id: 1");
    EXPECT_EQ(LabelOf(rate), "Block/s: 2");
    EXPECT_EQ(LabelOf(capacity), "Capacity: 6");
    // The starting rate is pinned down here, as the later checks compare the running field with
    // it.
    ASSERT_EQ(HomeField().Production(), 2);

    // Entry 3 is the road, which produces nothing.
    index.Slider()->SetValue(3);
    EXPECT_EQ(Option().ObjIndex(), 3);
    EXPECT_EQ(LabelOf(id), "Obj id: 4");
    // The id slider's range shrinks to the id of the chosen entry, so with 4 as both ends it
    // cannot name another one.
    EXPECT_FLOAT_EQ(id.Slider()->MinValue(), 4);
    EXPECT_FLOAT_EQ(id.Slider()->MaxValue(), 4);
    EXPECT_EQ(LabelOf(rate), "Block/s: 0");
    rate.Slider()->SetValue(7);
    EXPECT_EQ(Row(3).Production, 7);

    // Going back to the first entry must load its own values into the sliders and leave the 7 just
    // written in entry 3 alone.
    index.Slider()->SetValue(0);
    EXPECT_EQ(LabelOf(id), "Obj id: 1");
    EXPECT_EQ(LabelOf(rate), "Block/s: 2");
    rate.Slider()->SetValue(9);
    // 20000 lies above the slider's range, so 10000 is what reaches the table.
    capacity.OnEndEdit("20000");
    EXPECT_EQ(Row(0).Production, 9);
    EXPECT_EQ(Row(0).ProductionLimit, 10000) << "the slider's maximum";
    EXPECT_EQ(Row(3).Production, 7) << "each entry keeps its own edit";
    EXPECT_EQ(HomeField().Production(), 2) << "a running field keeps what it was given";

    // Watches the old field, so the checks after the reload are known to read a new one and not
    // the same object updated in place.
    Ref<BlockCreateField> before(&HomeField());
    Option().Content()->SetActive(true);
    Button("Reload scene (Experimental)").Button()->Press();
    Frames(2);
    EXPECT_FALSE(before);
    // The new field takes its values from the table when it starts, which is where the edits 9 and
    // 10000 show at last.
    EXPECT_EQ(HomeField().Production(), 9);
    EXPECT_EQ(HomeField().ProductionLimit(), 10000);
    EXPECT_EQ(ObjectTable::Instance()->GetData(4)->Production, 7) << "the table is not loaded again";
}

TEST_F(DebugOptionTest, ResetSaveDataErasesEverythingIncludingTheClearCountAndReloads) {
    StartGame();
    Games::Saves::SaveDataManager& saves = *Games::Saves::SaveDataManager::Instance();
    // A clear count of 3 and saved progress are flushed to disk first, so there is something to
    // erase in memory and in the file.
    saves.SaveData()->SetClearCount(3);
    saves.SaveCurrentProgress();
    ASSERT_TRUE(saves.Flush());
    // Without stored objects at this point, the later check for empty object data would pass even
    // if nothing had been erased.
    ASSERT_NE(nlohmann::json::parse(ReadSave())["object_data"].size(), 0u);
    Ref<SceneBase> scene(World().FindObjectOfType<DebugStageScene>());

    Option().Content()->SetActive(true);
    Button("Reset save data").Button()->Press();
    // The file is read before any frame has run, so the button itself must have written the erased
    // save.
    const nlohmann::json saved = nlohmann::json::parse(ReadSave());
    EXPECT_EQ(saved["clear_count"], 0);
    // A missing key, null and an empty value all count as erased. The test for the key comes
    // first, since operator[] on a const json must not be used with an absent key.
    EXPECT_TRUE(!saved.contains("object_data") || saved["object_data"].is_null() ||
                saved["object_data"].empty())
        << saved.dump();
    EXPECT_EQ(saves.SaveData()->GetClearCount(), 0);
    EXPECT_TRUE(World().HasPendingSceneLoad());
    Frames(2);
    EXPECT_FALSE(scene);
    EXPECT_NE(World().FindObjectOfType<DebugStageScene>(), nullptr);
    // Checked again after the reload, so that neither the leaving scene nor the new one brings the
    // old count back.
    EXPECT_EQ(saves.SaveData()->GetClearCount(), 0);
}

TEST_F(DebugOptionTest, TheShippedStartUpAndMainSceneRunWithTheMenuAndReloadFromIt) {
    // Replaces the small stage of the fixture with the game's own scene list, whose entry 1 is
    // loaded below.
    World().SetBuildScenes(Games::Apps::GameWiring::ScenePaths());
    AppInitializer::Instance().SetCreateDebugMenu(true);
    ASSERT_TRUE(World().LoadSceneNow(1));
    // Stands in for the manager templates that StartGame() instantiates by hand, so the game's own
    // start-up hook is what is exercised.
    Games::Startups::Startup::Initialize();
    using Games::Scenes::MainGame::MainGameScene;
    ASSERT_GT(
        FramesUntil([] { return SceneManager::Instance() && SceneManager::Instance()->CurrScene(); }, 60), 0);
    ASSERT_NE(DebugMenu::Instance(), nullptr);
    Ref<MainGameScene> first(World().FindObjectOfType<MainGameScene>());
    ASSERT_TRUE(first);

    // The press goes straight to the widget, as no overlay is set up in this test.
    Button("Debug Menu").Button()->Press();
    ASSERT_TRUE(Menu().IsOpen());
    Button("Reload scene (Experimental)").Button()->Press();
    Frames(2);
    EXPECT_FALSE(first);
    EXPECT_NE(World().FindObjectOfType<MainGameScene>(), nullptr);
    EXPECT_TRUE(Menu().IsOpen()) << "the menu lives on, as it was";
}
