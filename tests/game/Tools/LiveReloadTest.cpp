// Live reload on the shipped stage, in a copy of its assets: a saved table edit reaches the live
// objects and opens what its prerequisites now allow; a broken one changes nothing; an edited
// scene is built again on request and the progress comes back from the save.
#include "Tools/LiveReload.h"
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "Games/Scenes/MainGame/MainGameStateManager.h"
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Games/Scenes/MainGame/UIs/HaveBlockNumUI.h"
#include "engine/app/Application.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawnComponent.h"
#include "engine/render/Material.h"
#include "engine/scene/Asset.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "support/AnalyticsSandbox.h"
#include "support/TempAssets.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using namespace Engine;
using Games::Scenes::MainGame::Objects::StageObject;
using State = StageObject::ObjectState;
namespace fs = std::filesystem;

// Takes the whole file unchanged. A file that cannot be opened reads as an empty string, so a
// wrong path shows up in Replace as text not found.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Changes only the first occurrence, so the searched text must be long enough to single out the
// entry. The temporary stream closes at the end of its statement, and the edit is on disk before
// the caller asks for a reload.
void Replace(const fs::path& p, const std::string& from, const std::string& to) {
    std::string s = Read(p);
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    std::ofstream(p, std::ios::trunc) << s;
}

// Gives each test its own copy of the assets, its own data folder and a headless application. The
// members are destroyed in reverse order, so the folders outlive the application, which the
// destructor drops first in any case.
class LiveReload : public testing::Test {
protected:
    LiveReload() : m_Roots(AssetPaths::Roots()) {
        fs::copy(AssetPaths::MainRoot(), m_Copy.Path() / "assets", fs::copy_options::recursive);
        std::vector<fs::path> roots = m_Roots;
        // Only the first root is exchanged for the copy; any others keep their place in the
        // search.
        roots[0] = m_Copy.Path() / "assets";
        AssetPaths::SetRoots(roots);
        // Roots and caches are shared by the whole process. What an earlier test loaded must go
        // before the application starts, or it could be served in place of the copied files.
        Assets::ClearCache();
        Template::ClearCache();
        m_App = Games::Apps::GameWiring::StartHeadless(m_Sandbox.DataPath());
    }
    ~LiveReload() override {
        // The application goes while its assets and data folder still exist; only then are the
        // shared singletons, layers, roots and caches put back for the next test.
        m_App.reset();
        Games::Apps::AppInitializer::ResetInstance();
        Layers::Reset();
        AssetPaths::SetRoots(m_Roots);
        Assets::ClearCache();
        Template::ClearCache();
    }
    // Allows 240 frames of 1/60 s, four seconds of game time, and stops at the first frame in
    // play. The state manager is looked up each frame because it may not exist yet, or may belong
    // to a newly built scene.
    bool RunToPlay() {
        for (int i = 0; i < 240; ++i) {
            m_App->RunFrame(1.0f / 60.0f);
            auto* flow = m_App->GetWorld().FindObjectOfType<Games::Scenes::MainGame::MainGameStateManager>();
            if (flow && flow->IsPlaying())
                return true;
        }
        return false;
    }
    // Gives null when the object or its component is missing. Callers ask again each time instead
    // of keeping the pointer, which would not outlive a scene reload.
    StageObject* Object(const std::string& name) {
        SceneObject* o = m_App->GetWorld().ActiveScene()->Find("Stage/Objects/" + name);
        return o ? o->GetComponent<StageObject>() : nullptr;
    }
    fs::path File(const std::string& relative) const { return m_Copy.Path() / "assets" / relative; }

    std::vector<fs::path> m_Roots;
    TestSupport::TempDir m_Copy;
    TestSupport::AnalyticsSandbox m_Sandbox;
    std::unique_ptr<Application> m_App;
};

TEST_F(LiveReload, TableEditsReachTheLiveStageAndSceneReloadKeepsTheProgress) {
    ASSERT_TRUE(m_App->Boot());
    ASSERT_TRUE(RunToPlay());
    ASSERT_EQ(Object("Bakery")->CurrentState(), State::Opened);
    ASSERT_EQ(Object("Garden")->CurrentState(), State::Opened);
    const fs::path table = File("Resources/DataTable/ObjectTable.json");
    // Kept to restore the table after the broken version, so the edits below start from the
    // original text.
    const std::string good = Read(table);
    {
        LogCapture log;
        // This is valid JSON with the wrong shape, so the refusal has to come from reading the
        // elements, not from the parser.
        std::ofstream(table, std::ios::trunc) << "{\"Elements\": 3}";
        EXPECT_FALSE(Tools::LiveReload::ApplyTable());
        EXPECT_GT(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(Object("Bakery")->CurrentState(), State::Opened);
    }
    // The bakery needs nothing now: it completes, and the east road that waits for it opens.
    std::ofstream(table, std::ios::trunc) << good;
    Replace(table, "\"CompletedIds\": [1], \"NeedBlockNum\": 30}",
            "\"CompletedIds\": [1], \"NeedBlockNum\": 0}");
    // The Id is part of the searched text, so the edit lands on entry 3, whose new number is read
    // through the Garden below.
    Replace(
        table,
        "\"Id\": 3, \"ProductionLimit\": 0, \"Production\": 0, \"CompletedIds\": [1], \"NeedBlockNum\": 40",
        "\"Id\": 3, \"ProductionLimit\": 0, \"Production\": 0, \"CompletedIds\": [1], \"NeedBlockNum\": 25");
    ASSERT_TRUE(Tools::LiveReload::ApplyTable());
    EXPECT_EQ(Object("Bakery")->CurrentState(), State::Completed);
    EXPECT_EQ(Object("RoadEast")->CurrentState(), State::Opened);
    EXPECT_EQ(Object("Garden")->ObjectData()->NeedBlockNum(), 25);

    // The fountain moves in the scene file; the reload builds the edited scene, progress kept.
    Replace(File("Scenes/MainGame.json"), "\"name\": \"Fountain\", \"position\": [5, 0, 2]",
            "\"name\": \"Fountain\", \"position\": [7, 0, 2]");
    // The table keeps its edits through the reload, while the states of the bakery and the road
    // must come back from the save.
    Tools::LiveReload::ReloadScene();
    m_App->RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(RunToPlay());
    EXPECT_FLOAT_EQ(Object("Fountain")->GetTransform()->Position().x, 7.0f);
    EXPECT_EQ(Object("Bakery")->CurrentState(), State::Completed);
    EXPECT_EQ(Object("RoadEast")->CurrentState(), State::Opened);
}

TEST_F(LiveReload, AnEditedPaletteRecoloursTheStandingObjectsAtOnce) {
    ASSERT_TRUE(m_App->Boot());
    ASSERT_TRUE(RunToPlay());
    // Finds the piece again at each call, so it reads the colour in use now and not one from a
    // kept material.
    auto base = [this] {
        SceneObject* piece = m_App->GetWorld().ActiveScene()->Find("Stage/Objects/Cottage/Model/Base");
        return piece->GetComponent<DrawnComponent>()->SharedMaterial()->GetColor();
    };
    const fs::path palette = File("Params/Stage/TownPalette.json");
    const std::string before = Read(palette);
    // Entry 11 is the stone of every base; the cottage stands completed.
    Replace(palette, "\"#E4DFD6FF\"", "\"#FF0000FF\"");
    {
        LogCapture log;
        // The file now holds the red entry and a stray brace. The base must not turn red, which
        // shows that nothing of a broken file is applied.
        std::ofstream(File("Params/Stage/TownPalette.json"), std::ios::app) << "}";
        EXPECT_FALSE(Tools::LiveReload::ApplyAsset("Params/Stage/TownPalette"));
        EXPECT_GT(log.Count(LogLevel::Error), 0);
        EXPECT_NE(base().r, 1.0f);
    }
    // Removing the last character takes away just that brace, since nothing was written after it.
    // The red entry stays.
    std::string edited = Read(palette);
    edited.pop_back();
    std::ofstream(palette, std::ios::trunc) << edited;
    ASSERT_TRUE(Tools::LiveReload::ApplyAsset("Params/Stage/TownPalette"));
    EXPECT_EQ(base().r, 1.0f);
    EXPECT_EQ(base().g, 0.0f);
    ASSERT_NE(before, edited);
}

TEST_F(LiveReload, AnEditedBasketCapacityShowsOnTheCounterAtOnce) {
    ASSERT_TRUE(m_App->Boot());
    ASSERT_TRUE(RunToPlay());
    auto* counter = m_App->GetWorld().FindObjectOfType<Games::Scenes::MainGame::UIs::HaveBlockNumUI>();
    ASSERT_NE(counter, nullptr);
    // The label is kept across the asset edit, so the new text has to appear on this same object,
    // without a scene reload.
    auto* label = counter->GetComponentInChildren<UI::Text>(true);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->GetText(), "0/30");
    Replace(File("Params/BackBasketParam.json"), "\"m_MaxBlockNum\": 30", "\"m_MaxBlockNum\": 45");
    ASSERT_TRUE(Tools::LiveReload::ApplyAsset("Params/BackBasketParam"));
    EXPECT_EQ(label->GetText(), "0/45");
}

} // namespace
