// A stage object's own palette: the blue house is the town house's template with one palette
// entry, and its completed pieces show exactly the colours the old per-piece overrides gave them,
// while the pink house keeps the town's palette.
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "Games/DataTables/ObjectTable.h"
#include "Games/Scenes/MainGame/MainGameStateManager.h"
#include "Games/Scenes/MainGame/Objects/BlockColorParam.h"
#include "Games/Scenes/MainGame/Objects/ObjectColorChanger.h"
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "engine/app/Application.h"
#include "engine/core/Layers.h"
#include "engine/render/DrawnComponent.h"
#include "engine/render/Material.h"
#include "engine/scene/Asset.h"
#include "support/AnalyticsSandbox.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;
using Games::Scenes::MainGame::Objects::BlockColorParam;
using Games::Scenes::MainGame::Objects::ObjectColorChanger;
using Games::Scenes::MainGame::Objects::StageObject;

class StagePalette : public testing::Test {
protected:
    StagePalette() { m_App = Games::Apps::GameWiring::StartHeadless(m_Sandbox.DataPath()); }
    ~StagePalette() override {
        m_App.reset();
        Games::Apps::AppInitializer::ResetInstance();
        Layers::Reset();
    }
    // The object completed in full colour.
    SceneObject* Completed(const std::string& name) {
        SceneObject* root = m_App->GetWorld().ActiveScene()->Find("Stage/Objects/" + name);
        if (!root)
            return nullptr;
        auto* object = root->GetComponent<StageObject>();
        Games::DataTables::ObjectTable::Data row = *object->ObjectTableData();
        row.NeedBlockNum = 0;
        object->ApplyTableRow(row);
        root->GetComponent<ObjectColorChanger>()->Coloring();
        return root;
    }
    Color PieceColour(SceneObject* root, const std::string& piece) {
        SceneObject* p = root->GetTransform()->Find(piece)->GetSceneObject();
        return p->GetComponent<DrawnComponent>()->SharedMaterial()->GetColor();
    }

    TestSupport::AnalyticsSandbox m_Sandbox;
    std::unique_ptr<Application> m_App;
};

TEST_F(StagePalette, TheBlueHouseShowsTheColoursOfItsFormerOverrides) {
    ASSERT_TRUE(m_App->Boot());
    for (int i = 0; i < 120; ++i)
        m_App->RunFrame(1.0f / 60.0f);
    auto town = Assets::Load<BlockColorParam>("Params/Stage/TownPalette");
    ASSERT_TRUE(town);
    SceneObject* blue = Completed("BlueHouse");
    SceneObject* pink = Completed("PinkHouse");
    ASSERT_TRUE(blue && pink);
    auto same = [](const Color& a, const Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    // What the scene's overrides used to set: walls 6, roof 3, flower box 1; the rest as the template.
    const std::pair<const char*, int> expected[] = {
        {"Model/WallBack", 6},    {"Model/UpperFront", 6}, {"Model/Roof1", 3}, {"Model/Ridge", 3},
        {"Completed/Flowers", 1}, {"Completed/Door", 10},  {"Model/Base", 11}, {"Completed/WindowLeft", 6}};
    for (const auto& [piece, index] : expected)
        EXPECT_TRUE(same(PieceColour(blue, piece), town->GetColor(index))) << piece;
    EXPECT_TRUE(same(PieceColour(pink, "Model/WallBack"), town->GetColor(4)));
    EXPECT_TRUE(same(PieceColour(pink, "Model/Roof1"), town->GetColor(17)));
    EXPECT_TRUE(same(PieceColour(pink, "Completed/Flowers"), town->GetColor(3)));
}

} // namespace
