/*
 * Runs the boot and main game scenes through app initialisation, start, play and reload, and
 * checks which scene is active and what has been started on the way. StartIn loads a scene and
 * adds the manager templates, after which frames are stepped until the controller leaves AppInit.
 * The initialiser is a single shared instance, so the fixture resets it around each test;
 * otherwise a later test would find the app already initialised and skip the wait. A small probe
 * controller stands in for the main game where calls have to be counted.
 */
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "Games/Scenes/BootScene.h"
#include "Games/Scenes/MainGame/MainGameScene.h"
#include "Games/Scenes/RunReport.h"
#include "Games/Scenes/SceneManager.h"
#include "Games/Scenes/SceneNameExtensions.h"
#include "engine/app/AppSceneLoader.h"
#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "support/AnalyticsSandbox.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;
using Games::Apps::AppInitializer;
using Games::Scenes::BootScene;
using Games::Scenes::SceneBase;
using Games::Scenes::SceneManager;
using Games::Scenes::SceneName;
using Games::Scenes::SceneNameExtensions;
using Games::Scenes::MainGame::MainGameScene;
using State = SceneBase::SceneBaseState;
using TestSupport::AnalyticsSandbox;

namespace {

// A main game controller that stays in SceneUpdate, as a playing scene does, and notes its calls.
class ProbeGameScene : public SceneBase {
    ENGINE_COMPONENT(ProbeGameScene)
public:
    // The return type is written in full because inside the class the plain name means this
    // method.
    Games::Scenes::SceneName SceneName() const override { return Games::Scenes::SceneName::MainGame; }
    // Only counts, so a test can see how often and when the scene manager disposes the controller.
    void Dispose() override { ++disposeCount; }
    int disposeCount = 0;
    int startCount = 0;

protected:
    int SceneStartState() override {
        ++startCount;
        // The base still decides the next state; the override adds nothing but the count.
        return SceneBase::SceneStartState();
    }
    // Returning the current state keeps the controller here, so it does not go on to SceneEnd
    // until a reload replaces it.
    int SceneUpdateState() override { return static_cast<int>(State::SceneUpdate); }
};
// Registration lets the scene JSON below name this type, and the base fields are read as for any
// other controller.
ENGINE_REGISTER_COMPONENT(ProbeGameScene) {
    fields.Base<SceneBase>();
}

class SceneLifecycleTest : public TestSupport::WorldTest {
protected:
    SceneLifecycleTest() {
        // Reset before anything can load, so that each test begins with an app that is not
        // initialised.
        AppInitializer::ResetInstance();
        Engine::AppSceneLoader::Install(World());
        World().SetBuildScenes(Games::Apps::GameWiring::ScenePaths());
    }
    ~SceneLifecycleTest() override {
        // The world is destroyed first, so its objects are gone before the instance they used is
        // reset.
        m_World.reset();
        AppInitializer::ResetInstance();
    }

    // What the start-up hook does for a run that starts in this scene.
    void StartIn(SceneName sceneName) {
        // The scene is in place before the managers are added. An ASSERT in this helper leaves the
        // helper but not the calling test, so callers check for the controller themselves.
        ASSERT_TRUE(World().LoadSceneNow(SceneNameExtensions::ToBuildIndex(sceneName)));
        for (const char* path : {"Templates/Managers/DataManagers", "Templates/Managers/SceneManager"}) {
            std::shared_ptr<Template> managers = Template::LoadAsset(path);
            ASSERT_TRUE(managers) << path;
            Instantiate(*managers);
        }
    }
    // Runs frames while the controller waits for the app initialisation; the frames it waited.
    int FramesInAppInit(SceneBase& scene) {
        // The frame in which the state changes is counted too. The limit of 30 keeps an
        // initialisation that never finishes from hanging the run.
        int frames = 0;
        do {
            Frame();
            ++frames;
        } while (scene.CurrSceneBaseState() == State::AppInit && frames < 30);
        return frames;
    }
    int ActiveBuildIndex() { return World().ActiveScene() ? World().ActiveScene()->BuildIndex() : -1; }

    // As a member it is built before the constructor body and destroyed after the destructor body,
    // so it surrounds both.
    AnalyticsSandbox m_Sandbox;
};

} // namespace

TEST_F(SceneLifecycleTest, BootWaitsForInitialisationThenStartsAnalyticsAndLeavesInOneFrame) {
    StartIn(SceneName::Boot);
    // The Ref turns false once the controller is destroyed, which makes it possible to ask about
    // the boot scene after it has been replaced.
    Ref<BootScene> boot(World().FindObjectOfType<BootScene>());
    ASSERT_TRUE(boot);
    AppInitializer& initializer = AppInitializer::Instance();
    int framesWaited = 0;
    bool analyticsStarted = false;
    for (int i = 0; i < 30 && !analyticsStarted; ++i) {
        // Sampled before the frame, because initialisation may finish during it. That separates
        // finishing and starting in one frame from starting in the next.
        const bool initializedBefore = initializer.IsInitialized();
        Frame();
        // Analytics being initialised is the sign that SceneStart has run, and it can still be
        // read when the boot controller is already gone.
        analyticsStarted = GameAnalyticsClient::Instance().IsInitialized();
        if (!analyticsStarted) {
            // While waiting, the boot scene must still exist, stay in AppInit and have started
            // none of the social client's work.
            ASSERT_TRUE(boot);
            EXPECT_EQ(boot->CurrSceneBaseState(), State::AppInit);
            EXPECT_FALSE(SocialClient::Instance().IsInitializing());
            EXPECT_EQ(ActiveBuildIndex(), 0);
            ++framesWaited;
            continue;
        }
        EXPECT_TRUE(initializedBefore) << "SceneStart runs in the frame after initialisation finished";
        // SceneUpdate and SceneEnd followed in that frame: the next scene replaced the boot scene
        // at its end.
        EXPECT_FALSE(boot);
        EXPECT_EQ(ActiveBuildIndex(), 1);
    }
    ASSERT_TRUE(analyticsStarted);
    EXPECT_GE(framesWaited, 2) << "the object table arrives on a later frame than its request";
    EXPECT_TRUE(SocialClient::Instance().IsInitializing());
    EXPECT_TRUE(AttributionClient::Instance().IsStarted());
    EXPECT_TRUE(World().PersistentScene().Find("AnalyticsSdk")) << "the social-network starter stays";
    EXPECT_TRUE(World().PersistentScene().Find("AttributionObject"));

    // The main game was loaded at the end of the last frame, so it needs one of its own to start.
    // The social client moves from initialising to initialised in the same step, and its outbox
    // then holds init before activate_app.
    Frame();
    ASSERT_TRUE(World().FindObjectOfType<MainGameScene>());
    EXPECT_EQ(SceneManager::Instance()->CurrScene(), World().FindObjectOfType<MainGameScene>())
        << "the main game starts in its first frame";
    EXPECT_TRUE(SocialClient::Instance().IsInitialized());
    EXPECT_EQ(AnalyticsSandbox::Events(SocialClient::Instance().Outbox()),
              (std::vector<std::string>{"init", "activate_app"}));
}

TEST_F(SceneLifecycleTest, StartingInTheMainGameWaitsInAppInitAndStartsNoAnalytics) {
    StartIn(SceneName::MainGame);
    MainGameScene* scene = World().FindObjectOfType<MainGameScene>();
    ASSERT_TRUE(scene);
    // After one frame the controller exists but is not yet the manager's current scene; that
    // changes once it has left AppInit.
    Frame();
    EXPECT_EQ(scene->CurrSceneBaseState(), State::AppInit);
    EXPECT_FALSE(AppInitializer::Instance().IsInitialized());
    EXPECT_EQ(SceneManager::Instance()->CurrScene(), nullptr);

    EXPECT_GE(FramesInAppInit(*scene), 2);
    EXPECT_TRUE(AppInitializer::Instance().IsInitialized());
    EXPECT_EQ(scene->CurrSceneBaseState(), State::SceneUpdate) << "the main game stays in play";
    EXPECT_EQ(SceneManager::Instance()->CurrScene(), scene);
    EXPECT_EQ(ActiveBuildIndex(), 1);

    // Analytics is started by the boot scene, so a run that begins in the main game leaves the
    // clients untouched and creates no analytics folder.
    EXPECT_FALSE(GameAnalyticsClient::Instance().IsInitialized());
    EXPECT_FALSE(SocialClient::Instance().IsInitializing());
    EXPECT_FALSE(SocialClient::Instance().IsInitialized());
    EXPECT_FALSE(AttributionClient::Instance().IsStarted());
    EXPECT_FALSE(std::filesystem::exists(m_Sandbox.DataPath() / "analytics"));
}

TEST_F(SceneLifecycleTest, ReloadFromTheMainGameDisposesAndLoadsBuildIndexOneAgain) {
    TestSupport::TempAssets assets;
    // The temporary directory supplies the probe scene, and the source assets are still needed for
    // the boot scene and the manager templates.
    AssetPaths::SetRoots({assets.Path(), BLOCKTOWN_SOURCE_ASSETS});
    assets.Write("Scenes/ProbeGame.json",
                 R"({"name": "ProbeGame", "objects": [{"name": "Controller",
                     "components": [{"type": "ProbeGameScene"}]}]})");
    // The probe scene takes build index 1, the main game's place, so StartIn and Reload load it as
    // they would the real one.
    World().SetBuildScenes({"Scenes/Boot", "Scenes/ProbeGame"});
    StartIn(SceneName::MainGame);
    Ref<ProbeGameScene> first(World().FindObjectOfType<ProbeGameScene>());
    ASSERT_TRUE(first);
    FramesInAppInit(*first);
    ASSERT_EQ(first->CurrSceneBaseState(), State::SceneUpdate);
    ASSERT_EQ(SceneManager::Instance()->CurrScene(), first.Get());

    // Reload disposes the controller at once but only requests the load. The old object is still
    // alive here, so its count can be read; the next frame replaces it.
    SceneManager::Instance()->Reload();
    EXPECT_EQ(first->disposeCount, 1) << "disposed before the scene goes";
    EXPECT_TRUE(World().HasPendingSceneLoad());
    Frame();
    EXPECT_FALSE(first);
    EXPECT_EQ(ActiveBuildIndex(), 1);
    ProbeGameScene* second = World().FindObjectOfType<ProbeGameScene>();
    ASSERT_TRUE(second);

    // The second controller needs no wait, because the app is already initialised: a single frame
    // takes it through its start into SceneUpdate.
    Frame();
    EXPECT_EQ(second->startCount, 1) << "a later scene starts at once";
    EXPECT_EQ(second->CurrSceneBaseState(), State::SceneUpdate);
    EXPECT_EQ(SceneManager::Instance()->CurrScene(), second);
    EXPECT_EQ(second->disposeCount, 0);
}

TEST_F(SceneLifecycleTest, ReloadOfTheRealMainGameSceneReplacesItsController) {
    StartIn(SceneName::MainGame);
    Ref<MainGameScene> first(World().FindObjectOfType<MainGameScene>());
    FramesInAppInit(*first);
    SceneManager::Instance()->Reload();
    // One frame carries out the requested load and the next lets the new controller start and
    // register itself as the current scene.
    Frames(2);
    EXPECT_FALSE(first);
    MainGameScene* second = World().FindObjectOfType<MainGameScene>();
    ASSERT_TRUE(second);
    EXPECT_EQ(SceneManager::Instance()->CurrScene(), second);
    EXPECT_EQ(ActiveBuildIndex(), SceneNameExtensions::ToBuildIndex(SceneName::MainGame));
}

TEST_F(SceneLifecycleTest, BootSceneWithMissingReferencesLogsAndStillMovesOn) {
    TestSupport::TempAssets assets;
    AssetPaths::SetRoots({assets.Path(), BLOCKTOWN_SOURCE_ASSETS});
    // The boot controller gets its next scene, index 1, but none of its three starter references.
    assets.Write("Scenes/BareBoot.json",
                 R"({"name": "BareBoot", "objects": [{"name": "BootScene",
                     "components": [{"type": "BootScene", "m_NextSceneName": 1}]}]})");
    World().SetBuildScenes({"Scenes/BareBoot", "Scenes/MainGame"});
    StartIn(SceneName::Boot);
    // Capturing begins after the scene is loaded, so the messages come from running it. Ten frames
    // leave room for the initialisation wait and the change of scene.
    LogCapture log;
    Frames(10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_AnalyticsInitializer is not set"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_SocialSdkInitializer is not set"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_AttributionObject is not set"));
    EXPECT_EQ(ActiveBuildIndex(), 1);
}

TEST_F(SceneLifecycleTest, WithoutASceneManagerTheBootSceneStaysAndSaysWhy) {
    // StartIn would add the scene manager, so the scene and the data managers are set up by hand.
    // Initialisation still completes without it, which shows that the missing manager alone holds
    // the boot scene back.
    ASSERT_TRUE(World().LoadSceneNow(0));
    std::shared_ptr<Template> data = Template::LoadAsset("Templates/Managers/DataManagers");
    ASSERT_TRUE(data);
    Instantiate(*data);
    LogCapture log;
    Frames(10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SceneManager is missing"));
    EXPECT_EQ(ActiveBuildIndex(), 0);
    EXPECT_TRUE(AppInitializer::Instance().IsInitialized());
}

TEST_F(SceneLifecycleTest, RunReportNamesInitialisationClearCountAndSaveFile) {
    StartIn(SceneName::MainGame);
    // Written before any frame has run. A null clear count means that no record is loaded, which
    // differs from the 0 of a loaded record without clears.
    nlohmann::json before;
    Games::Scenes::RunReport::Write(before);
    EXPECT_EQ(before["initialized"], false);
    EXPECT_TRUE(before["clear_count"].is_null()) << "no record loaded yet";

    // Once the controller has left AppInit the save record is loaded. The sandbox's data path is
    // where the report must place the save file.
    FramesInAppInit(*World().FindObjectOfType<MainGameScene>());
    nlohmann::json after;
    Games::Scenes::RunReport::Write(after);
    EXPECT_EQ(after["initialized"], true);
    EXPECT_EQ(after["clear_count"], 0);
    EXPECT_EQ(after["save_file"], (m_Sandbox.DataPath() / "savedata.json").string());
}
