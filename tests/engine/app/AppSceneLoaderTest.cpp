// The loop's scene loader: scene documents through the scene module, a document's layer matrix to
// physics; a world without a loader loads nothing.
#include "engine/app/AppSceneLoader.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneLoader.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Gives every test a fresh asset folder and a name for layer 3, so that a document can be written
// to disk and then loaded by its build index.
class AppSceneLoaderTest : public TestSupport::WorldTest {
protected:
    // The documents refer to layers by name while the physics checks use numbers: "Player" is 3
    // here, and "Default" is checked as 0.
    AppSceneLoaderTest() { Layers::SetName(3, "Player"); }
    TestSupport::TempAssets assets;
};

} // namespace

TEST_F(AppSceneLoaderTest, WithoutALoaderALoadLogsOneErrorAndLoadsNothing) {
    assets.Write("Scenes/Test.json", R"({"name": "Loaded", "objects": [{"name": "A"}]})");
    World().SetBuildScenes({"Scenes/Test"});
    // Kept so that the failed loads can be shown to leave the very same scene active, not just one
    // of the same name.
    Scene* before = World().ActiveScene();
    {
        LogCapture log;
        EXPECT_FALSE(World().LoadSceneNow(0));
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene loader is installed; scene 'Scenes/Test'"));
    }
    EXPECT_EQ(World().ActiveScene(), before) << "the loaded scenes stay";
    // The document calls itself "Loaded", so the name "Test" shows that nothing of it was applied.
    EXPECT_EQ(World().ActiveScene()->Name(), "Test");

    // A load asked for during a frame ends the same way.
    LogCapture log;
    World().LoadScene(0);
    Frame();
    // The first capture ended with its block, so this count holds the error of the deferred load
    // alone.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(World().ActiveScene(), before);
}

TEST_F(AppSceneLoaderTest, ASceneDocumentsLayerMatrixReachesPhysicsAndItsErrorsNameFileAndPath) {
    AppSceneLoader::Install(World());
    // One row is good and one names a layer that does not exist, which gives exactly one error.
    // The good row lets layer 3 meet layer 0 only.
    assets.Write("Scenes/Test.json", R"({"name": "Loaded",
        "layerCollisionMatrix": {"Player": ["Default"], "Nowhere": []},
        "objects": [{"name": "A"}]})");
    World().SetBuildScenes({"Scenes/Test"});
    LogCapture log;
    EXPECT_FALSE(World().LoadSceneNow(0)) << "an error in the matrix is an error of the load";
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Test.json: /layerCollisionMatrix/Nowhere: 'Nowhere' is not"))
        << log.Lines().front().text;
    ASSERT_NE(World().ActiveScene()->Find("A"), nullptr) << "the objects load all the same";
    EXPECT_EQ(World().ActiveScene()->Name(), "Loaded");
    const PhysicsSystem& physics = World().GetSystem<PhysicsSystem>();
    EXPECT_TRUE(physics.GetLayerCollision(3, 0));
    EXPECT_FALSE(physics.GetLayerCollision(3, 3)) << "the document's matrix replaces the whole one";
    // Default has no row of its own, so it meets Player through Player's row but no longer meets
    // itself.
    EXPECT_FALSE(physics.GetLayerCollision(0, 0));
}

TEST_F(AppSceneLoaderTest, TheSceneModuleAloneLeavesPhysicsAlone) {
    const Json doc = Json::parse(R"({"layerCollisionMatrix": {"Player": []}, "objects": [{"name": "A"}]})");
    EXPECT_TRUE(SceneLoader::LoadSceneDocument(World().CreateScene("Bare"), doc, "bare"));
    EXPECT_NE(World().ActiveScene()->Find("A"), nullptr);
    const PhysicsSystem& physics = World().GetSystem<PhysicsSystem>();
    // Had the empty Player row been read, both pairs would be off.
    EXPECT_TRUE(physics.GetLayerCollision(3, 0) && physics.GetLayerCollision(3, 3))
        << "without the hook nothing reads the matrix: every pair still meets";
    // Through the hook, a document without a matrix leaves it as it is too.
    AppSceneLoader::Install(World());
    assets.Write("Scenes/Plain.json", R"({"objects": [{"name": "B"}]})");
    World().SetBuildScenes({"Scenes/Plain"});
    // Pairs start switched on, so one is switched off first: a load that reset the matrix would
    // turn it on again and be noticed.
    World().GetSystem<PhysicsSystem>().SetLayerCollision(3, 0, false);
    EXPECT_TRUE(World().LoadSceneNow(0));
    EXPECT_FALSE(physics.GetLayerCollision(3, 0)) << "a document without a matrix keeps the one physics has";
    EXPECT_TRUE(physics.GetLayerCollision(3, 3));
}
