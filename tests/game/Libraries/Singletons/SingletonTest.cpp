/*
 * Covers a plain class made at first use and a component that allows one live instance. The
 * component's Awake calls CheckInstance, which accepts the first instance; a later one gets false
 * and is destroyed with its whole object. Instance can also find a component whose Awake has not
 * run, and answers null once that object is gone. The last tests use the game's startup component,
 * which is instantiated from a JSON template and stays through scene loads.
 */
#include "Libraries/Singletons/Singleton.h"
#include "Games/Startups/Startup.h"
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "engine/app/AppSceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneLoader.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;
using Libraries::Singletons::Singleton;
using Libraries::Singletons::SingletonBehaviour;

namespace {

class Counter : public Singleton<Counter> {
    // The base class needs this to reach the private constructor.
    friend class Singleton<Counter>;
    Counter() { ++constructed; }

public:
    static inline int constructed = 0;
};

class Manager : public SingletonBehaviour<Manager> {
    ENGINE_COMPONENT(Manager)
public:
    // Tells an Awake that has not run from a CheckInstance that said no, since both leave result
    // false.
    bool checked = false;
    bool result = false;
    // Has to be called before Awake, where the flag takes effect; so the test keeps the object
    // inactive until it is set.
    void SetDontDestroy(bool v) { m_IsDontDestory = v; }

protected:
    void Awake() override {
        checked = true;
        result = CheckInstance();
        // Only an accepted instance may move to the persistent scene; a refused one is about to be
        // destroyed.
        if (result)
            DontDestroyCheck();
    }
};
ENGINE_REGISTER_COMPONENT(Manager) {
    fields.Base<SingletonBehaviour<Manager>>();
}

class SingletonTest : public TestSupport::WorldTest {};

} // namespace

TEST(PlainSingleton, CreatedOnceAtFirstUse) {
    // Drops any instance left by earlier code, so that the count below starts with none in
    // existence.
    Counter::ResetInstance();
    Counter::constructed = 0;
    Counter& a = Counter::Instance();
    Counter& b = Counter::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(Counter::constructed, 1);
}

TEST_F(SingletonTest, FirstInstanceStaysTheSecondIsDestroyedWithItsObject) {
    SceneObject* first = SceneObject::Create("First");
    Manager* m1 = first->AddComponent<Manager>();
    SceneObject* second = SceneObject::Create("Second");
    SceneObject::Create("Child", second->GetTransform());
    Manager* m2 = second->AddComponent<Manager>();
    // A Ref turns false when its object is destroyed, where the raw pointer would dangle.
    Ref<SceneObject> secondRef(second);
    EXPECT_TRUE(m1->result);
    EXPECT_FALSE(m2->result);
    // The refused object is destroyed during the frame and not inside AddComponent, which is why
    // m2 could still be read above.
    Frame();
    EXPECT_FALSE(secondRef) << "the whole scene object goes";
    EXPECT_EQ(Manager::Instance(), m1);
}

TEST_F(SingletonTest, InstanceFoundBeforeCreationAndReplacedAfterDestruction) {
    // Inactive: its creation step has not run, yet Instance finds it.
    SceneObject* holder = SceneObject::Create("Holder");
    holder->SetActive(false);
    Manager* m = holder->AddComponent<Manager>();
    EXPECT_FALSE(m->checked);
    EXPECT_EQ(Manager::Instance(), m);
    holder->SetActive(true);
    EXPECT_TRUE(m->result) << "CheckInstance accepts the instance already cached";
    World().Destroy(holder);
    Frame();
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager* replacement = SceneObject::Create("New")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), replacement);
}

TEST_F(SingletonTest, DontDestroyMovesTheObjectToThePersistentScene) {
    SceneObject* holder = SceneObject::Create("Holder");
    holder->SetActive(false);
    holder->AddComponent<Manager>()->SetDontDestroy(true);
    holder->SetActive(true);
    EXPECT_EQ(holder->GetScene(), &World().PersistentScene());
}

TEST_F(SingletonTest, StartupSetsFrameRateAndInstantiatesItsTemplateOnce) {
    TestSupport::TempAssets assets;
    assets.Write("Resources/Startups/Startup.json",
                 R"({"name": "Startup", "components": [{"type": "Startup", "m_IsDontDestory": true}]})");
    assets.Write("Scenes/Empty.json", R"({"objects": []})");
    // Set to 1 first, so the 0 read below must come from Initialize.
    Time::SetVSyncCount(1);
    Games::Startups::Startup::Initialize();
    EXPECT_EQ(Time::VSyncCount(), 0);
    EXPECT_EQ(Time::TargetFrameRate(), Games::Startups::Startup::TARGET_FPS);
    ASSERT_NE(Games::Startups::Startup::Instance(), nullptr);
    // It survives scene loads, so a later scene finds the one instance.
    Engine::AppSceneLoader::Install(World());
    World().SetBuildScenes({"Scenes/Empty"});
    World().LoadSceneNow(0);
    // The loaded scene has no objects, so the one instance found is the one made before the load.
    EXPECT_EQ(World().FindObjectsOfType<Games::Startups::Startup>(true).size(), 1u);
}

TEST_F(SingletonTest, StartupWithoutItsTemplateLogsAndGoesOn) {
    TestSupport::TempAssets assets;
    LogCapture log;
    // Nothing was written to the temporary assets, so the template cannot be found.
    Games::Startups::Startup::Initialize();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Startups/Startup"));
    // The frame rate is set even without the template. The literal also pins TARGET_FPS, which the
    // test above compares just by name.
    EXPECT_EQ(Time::TargetFrameRate(), 60);
}
