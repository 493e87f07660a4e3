/*
 * Covers the data behind the drawing components: materials shared between sprite renderers,
 * built-in meshes and their bounds, and the version counter of a text mesh. Shared objects pass a
 * change on to their users, while copies keep changes to themselves. The material test goes
 * through a scene loaded from temporary JSON assets; the others create their objects directly.
 */
#include "engine/app/AppSceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/SceneLoader.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
class RenderComponents : public TestSupport::WorldTest {
protected:
    // Installs the application's scene loader into the test world before any test body runs, since
    // LoadSceneNow() has to turn the JSON into objects.
    RenderComponents() { Engine::AppSceneLoader::Install(World()); }
    TestSupport::TempAssets assets;
};
} // namespace

TEST_F(RenderComponents, SharedMaterialChangesShowOnEveryUserAndCopiesStayApart) {
    assets.Write(
        "Materials/Gauge.json",
        R"({"type": "Material", "m_Color": "#FFFFFF", "m_Floats": [{"m_Name": "_FillAmount", "m_Value": 0.25}]})");
    assets.Write("Scenes/S.json", R"({"objects": [
        {"name": "A", "components": [{"type": "SpriteRenderer", "m_Material": "Materials/Gauge", "m_Sprite": "Gauge"}]},
        {"name": "B", "components": [{"type": "SpriteRenderer", "m_Material": "Materials/Gauge"}]}
    ]})");
    World().SetBuildScenes({"Scenes/S"});
    ASSERT_TRUE(World().LoadSceneNow(0));
    auto* a = World().ActiveScene()->Find("A")->GetComponent<SpriteRenderer>();
    auto* b = World().ActiveScene()->Find("B")->GetComponent<SpriteRenderer>();
    EXPECT_FLOAT_EQ(a->FillAmount(), 0.25f);
    // Written through a and read through b: both components name the same material asset and
    // therefore hold one object.
    a->SharedMaterial()->SetFloat(SpriteRenderer::FILL_AMOUNT, 0.75f);
    EXPECT_FLOAT_EQ(b->FillAmount(), 0.75f) << "one shared material";
    // GetMaterial() gives b its own copy, unlike SharedMaterial(). The 1.5 goes into that copy and
    // FillAmount() reports it as 1.0, while a still reads 0.75 from the shared one.
    b->GetMaterial()->SetFloat(SpriteRenderer::FILL_AMOUNT, 1.5f);
    EXPECT_FLOAT_EQ(b->FillAmount(), 1.0f) << "clamped to 0..1";
    EXPECT_FLOAT_EQ(a->FillAmount(), 0.75f) << "b's own copy does not touch a";
    EXPECT_EQ(b->GetMaterial(), b->GetMaterial()) << "the copy is made once";
}

TEST_F(RenderComponents, MeshesAreBuiltInsWithBoundsAndCopiesOwnTheirs) {
    auto cube = Mesh::LoadAsset("Meshes/Cube");
    ASSERT_TRUE(cube);
    // The name with and without its folder gives the same mesh object, not two equal ones.
    EXPECT_EQ(cube, Mesh::LoadAsset("Cube"));
    EXPECT_FLOAT_EQ(cube->GetBounds().Size().x, 1.0f);
    auto copy = cube->Copy();
    Bounds big;
    big.SetSize({1000, 1000, 1000});
    // The cube is shared by everyone who loads it, so resizing bounds belongs on a copy. The cube
    // keeps its size of 1 while the copy reports 1000.
    copy->SetBounds(big);
    EXPECT_FLOAT_EQ(cube->GetBounds().Size().x, 1.0f);
    EXPECT_FLOAT_EQ(copy->GetBounds().Size().y, 1000.0f);
    LogCapture log;
    EXPECT_FALSE(Mesh::LoadAsset("Meshes/Teapot"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Teapot"));
    // A renderer without a filter draws a cube.
    auto* r = SceneObject::Create("R")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->DrawnMesh()->Kind(), MeshKind::Cube);
}

TEST_F(RenderComponents, TextVersionMovesOnlyOnChange) {
    auto* t = SceneObject::Create("T")->AddComponent<TextMesh>();
    unsigned v0 = t->Version();
    t->SetText("CREATE");
    t->SetText("CREATE");
    // Setting the same text again does not count as a change, so two calls move the version by
    // one.
    EXPECT_EQ(t->Version(), v0 + 1);
}
