/*
 * Checks how blocks get their colours, from the palette asset up to a whole stage object.
 * BlockColorParam makes a material per palette index as a copy of one base material and hands the
 * same one out again, which lets the tests compare material pointers rather than colours.
 * BlockColorChanger puts such a material, or the base, on one piece, and ObjectColorChanger
 * colours a list of pieces according to the progress record of its owner. The fixture writes the
 * assets to temporary files and builds the scenes from JSON.
 */
#include "Games/Scenes/MainGame/Objects/BlockColorChanger.h"
#include "Games/Scenes/MainGame/Objects/BlockColorParam.h"
#include "Games/Scenes/MainGame/Objects/IObjectDataOwner.h"
#include "Games/Scenes/MainGame/Objects/ObjectColorChanger.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace Engine;
using Games::Scenes::MainGame::Objects::BlockColorChanger;
using Games::Scenes::MainGame::Objects::BlockColorParam;
using Games::Scenes::MainGame::Objects::IObjectDataOwner;
using Games::Scenes::MainGame::Objects::ObjectColorChanger;
using Games::Scenes::MainGame::Objects::ObjectData;
using State = Games::Saves::SaveData::ObjectData::State;

namespace {

// Stands in for the stage object: it only has to own a progress record.
class TestProgressOwner : public Component, public IObjectDataOwner {
    ENGINE_COMPONENT(TestProgressOwner)
public:
    // Null until SetProgress() has been called, which serves as the case of an object without a
    // record. The type is written in full because inside this class the plain name means this
    // method.
    Games::Scenes::MainGame::Objects::ObjectData* ObjectData() const override { return m_Data.get(); }
    // Puts a new record in place of the old one, which is freed; a pointer taken from ObjectData()
    // before this call must not be used after it.
    void SetProgress(int paid, int need) {
        m_Data = std::make_unique<Games::Scenes::MainGame::Objects::ObjectData>(
            1, State::Opened, std::vector<int>{}, paid, need, 0);
    }

private:
    std::unique_ptr<Games::Scenes::MainGame::Objects::ObjectData> m_Data;
};

ENGINE_REGISTER_COMPONENT(TestProgressOwner) {}

// The same colours, in the same order, as m_Colors in the parameter file below, so an index into
// one is an index into the other.
const Color PALETTE[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};

class BlockColoringTest : public TestSupport::WorldTest {
protected:
    BlockColoringTest() {
        m_Assets.Write("Materials/Base.json", R"({"type": "Material", "m_Color": "#808080", "m_Shading": 1,
            "m_Floats": [{"m_Name": "_Gloss", "m_Value": 0.5}]})");
        m_Assets.Write("Params/Colors.json", R"({"type": "BlockColorParam", "m_Decolor": "#CCCCCC",
            "m_Colors": ["#FF0000", "#00FF00", "#0000FF", "#FFFF00"], "m_BaseMaterial": "Materials/Base"})");
        Random::InitState(1234);
    }

    // Has to yield the instance that the loaded pieces use as well; the pointer comparisons below
    // depend on that.
    std::shared_ptr<BlockColorParam> Param() { return Assets::Load<BlockColorParam>("Params/Colors"); }

    void Load(const std::string& objects) {
        World().BeginActivationBatch();
        ASSERT_TRUE(SceneLoader::LoadSceneDocument(
            *World().ActiveScene(), Json::parse(R"({"name": "Colours", "objects": [)" + objects + "]}"),
            "colours"));
        World().EndActivationBatch();
    }
    static std::string Piece(const std::string& name, int colorIndex) {
        return fmt::format(R"({{"name": "{}", "components": [{{"type": "MeshRenderer"}},
            {{"type": "BlockColorChanger", "m_BlockColorParam": "Params/Colors", "m_SelectColorIndex": {}}}]}})",
                           name, colorIndex);
    }
    BlockColorChanger* PieceAt(const std::string& path) {
        return World().ActiveScene()->Find(path)->GetComponent<BlockColorChanger>();
    }
    // A stage object with `count` pieces whose palette indices run 0, 1, 2, 3, 0, ...
    void LoadObject(int count) {
        // The list of references sets the order in which the pieces are coloured, P0 first. With
        // count 0 both strings stay empty and the object has no pieces.
        std::string pieces, refs;
        for (int i = 0; i < count; ++i) {
            pieces += i ? "," : "";
            pieces += Piece(fmt::format("P{}", i), i % 4);
            refs += fmt::format(R"({}"House/P{}")", i ? "," : "", i);
        }
        Load(fmt::format(R"({{"name": "House", "components": [{{"type": "TestProgressOwner"}},
            {{"type": "ObjectColorChanger", "m_StageObject": "House", "m_BlockColorChangers": [{}]}}],
            "children": [{}]}})",
                         refs, pieces));
    }
    // Which pieces of the object show a palette colour rather than the base material.
    std::vector<bool> Coloured(int count) {
        std::vector<bool> out;
        for (int i = 0; i < count; ++i)
            out.push_back(PieceAt(fmt::format("House/P{}", i))->GetRenderer()->SharedMaterial() !=
                          Param()->GetDecolorMat());
        return out;
    }

    TestSupport::TempAssets m_Assets;
};

} // namespace

TEST_F(BlockColoringTest, ColourMaterialsAreCopiesOfTheBaseMadeOncePerIndex) {
    std::shared_ptr<BlockColorParam> param = Param();
    ASSERT_NE(param, nullptr);
    LogCapture log;
    for (int i = 0; i < 4; ++i) {
        const std::shared_ptr<Material>& material = param->GetColorMat(i);
        EXPECT_EQ(material->GetColor(), PALETTE[i]);
        EXPECT_EQ(material->Shading(), param->BaseMaterial()->Shading());
        EXPECT_FLOAT_EQ(material->GetFloat("_Gloss"), 0.5f);
        EXPECT_NE(material, param->BaseMaterial());
        EXPECT_EQ(param->GetColorMat(i), material) << "one material per index";
    }
    EXPECT_NE(param->GetColorMat(0), param->GetColorMat(1));
    EXPECT_EQ(param->GetDecolorMat(), param->BaseMaterial());
    // 0x80 is 128, so this is the base file's own grey: making the coloured copies has not altered
    // the base.
    EXPECT_EQ(param->BaseMaterial()->GetColor(),
              (Color{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BlockColoringTest, AnIndexOutsideThePaletteIsWhiteReportedOnceAndCached) {
    std::shared_ptr<BlockColorParam> param = Param();
    {
        LogCapture log;
        // The palette has four entries, so 4 is the first index past the end and -1 the first
        // before the start. The Japanese message says that an unknown colour was selected.
        EXPECT_EQ(param->GetColor(4), Color::White());
        EXPECT_EQ(param->GetColor(-1), Color::White());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "不明な色が選択されました. Idx[4]"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "不明な色が選択されました. Idx[-1]"));
    }
    // A new capture starts the count again. Of the three calls below, the first makes the white
    // material and reports the index, and the others get the stored one, which leaves a single
    // error.
    LogCapture log;
    const std::shared_ptr<Material> white = param->GetColorMat(4);
    EXPECT_EQ(white->GetColor(), Color::White());
    EXPECT_EQ(param->GetColorMat(4), white);
    EXPECT_EQ(param->GetColorMat(4), white);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(BlockColoringTest, RandomColouringDrawsOnlyPaletteIndicesAndSharesTheirMaterials) {
    Load(Piece("Block", 0));
    BlockColorChanger* block = PieceAt("Block");
    std::shared_ptr<BlockColorParam> param = Param();
    std::set<int> seen;
    // With four equally likely colours, 200 draws miss a given one with a chance of 0.75 to the
    // power of 200, which is practically nil.
    for (int i = 0; i < 200; ++i) {
        block->Coloring(true);
        const int index = block->SelectColorIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 4);
        seen.insert(index);
        EXPECT_EQ(block->GetRenderer()->SharedMaterial(), param->GetColorMat(index));
    }
    EXPECT_EQ(seen.size(), 4u) << "every palette colour comes up";

    // Without a new draw the piece keeps its index.
    const int kept = block->SelectColorIndex();
    // Decoloring() changes the material but not the index, so colouring again without a draw
    // brings back the former colour.
    block->Decoloring();
    EXPECT_EQ(block->GetRenderer()->SharedMaterial(), param->GetDecolorMat());
    block->Coloring(false);
    EXPECT_EQ(block->SelectColorIndex(), kept);
    EXPECT_EQ(block->GetRenderer()->SharedMaterial()->GetColor(), PALETTE[kept]);
}

TEST_F(BlockColoringTest, ObjectPiecesAreColouredInOrderUpToHalfTheProgress) {
    constexpr int PIECES = 10;
    LoadObject(PIECES);
    auto* owner = World().ActiveScene()->Find("House")->GetComponent<TestProgressOwner>();
    auto* changer = World().ActiveScene()->Find("House")->GetComponent<ObjectColorChanger>();
    struct Case {
        int paid, need, coloured;
    };
    // 10 pieces * progress * 0.5, truncated; complete colours them all.
    const Case cases[] = {{0, 10, 0}, {5, 10, 2}, {9, 10, 4}, {10, 10, 10},
                          {0, 0, 10}, {3, 10, 1}, {1, 10, 0}};
    // Ten pieces at 5/10 give 10 * 0.5 * 0.5 = 2.5 and so 2; 9/10 gives 4.5 and so 4. 10/10 and
    // 0/0 count as complete and colour all ten, where half the progress would give 5. The same
    // object runs through the cases, so going from 10 coloured pieces to 1 also checks that
    // surplus pieces go back to the base material.
    for (Case c : cases) {
        owner->SetProgress(c.paid, c.need);
        changer->Coloring();
        std::vector<bool> expected(PIECES, false);
        for (int i = 0; i < c.coloured; ++i)
            expected[static_cast<size_t>(i)] = true;
        EXPECT_EQ(Coloured(PIECES), expected) << c.paid << "/" << c.need;
        EXPECT_EQ(changer->ColoredCount(), c.coloured);
    }
    // A coloured piece shows its own palette colour.
    owner->SetProgress(10, 10);
    changer->Coloring();
    // P5 was built with palette index 5 % 4 = 1.
    EXPECT_EQ(PieceAt("House/P5")->GetRenderer()->SharedMaterial()->GetColor(), PALETTE[1]);
}

TEST_F(BlockColoringTest, AnObjectWithoutPiecesOrWithoutARecordIsLeftAlone) {
    LoadObject(0);
    auto* changer = World().ActiveScene()->Find("House")->GetComponent<ObjectColorChanger>();
    LogCapture log;
    changer->Coloring(); // no record yet
    World().ActiveScene()->Find("House")->GetComponent<TestProgressOwner>()->SetProgress(10, 10);
    changer->Coloring();
    EXPECT_EQ(changer->ColoredCount(), 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BlockColoringTest, MissingDataIsReportedOnceAndChangesNothing) {
    Load(R"({"name": "Lonely", "components": [{"type": "MeshRenderer"}, {"type": "BlockColorChanger"}]},
            {"name": "Unowned", "components": [{"type": "ObjectColorChanger"}]})");
    LogCapture log;
    BlockColorChanger* lonely = PieceAt("Lonely");
    const std::shared_ptr<Material> before = lonely->GetRenderer()->SharedMaterial();
    lonely->Coloring(true);
    lonely->Decoloring();
    EXPECT_EQ(lonely->GetRenderer()->SharedMaterial(), before);
    auto* unowned = World().ActiveScene()->Find("Unowned")->GetComponent<ObjectColorChanger>();
    unowned->Coloring();
    unowned->Coloring();
    // Four calls, two errors: a component reports its missing reference at the first call and
    // stays silent at the second.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_BlockColorParam"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_StageObject"));
}
