/*
 * Runs a stay-to-reset floor field in a simulated world and checks what a player standing on it
 * causes. The fixture writes small asset files, builds save, fade and scene managers with progress
 * already recorded, then spawns the field and parks the player outside its trigger. Each test
 * moves the player, runs frames and reads the field's gauge, state or label. The first one follows
 * a full 5 second stay through the fade to the erased save and the reloaded scene.
 */
#include "Games/Scenes/MainGame/Objects/StageResetField.h"
#include "Games/Apps/GameWiring.h"
#include "Games/Fades/FadeManager.h"
#include "Games/Saves/SaveDataManager.h"
#include "Games/Scenes/SceneBase.h"
#include "Games/Scenes/SceneManager.h"
#include "engine/app/AppSceneLoader.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/AssetPaths.h"
#include "game/Games/Scenes/MainGame/Objects/FieldTestStage.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace Engine;
using namespace FieldTest;
using Games::Fades::FadeManager;
using Games::Saves::SaveData;
using Games::Saves::SaveDataManager;
using Games::Scenes::SceneBase;
using Games::Scenes::SceneManager;
using Games::Scenes::MainGame::Objects::StageResetField;
using ResetState = StageResetField::State;

namespace {

const Vector3 ON_FIELD{0.0f, 0.0f, 0.0f};
// The trigger box reaches 1 unit from its centre in x and z, so x = 6 lies outside it.
const Vector3 OFF_FIELD{6.0f, 0.0f, 0.0f};

// A running main game controller that only counts how often it is left.
class ProbeScene : public SceneBase {
public:
    Games::Scenes::SceneName SceneName() const override { return Games::Scenes::SceneName::MainGame; }
    void Dispose() override { ++*disposeCount; }
    // Dispose dereferences this unchecked, so it must be set before the probe can be left. It
    // points at a counter in the fixture, which does not depend on the probe's lifetime.
    int* disposeCount = nullptr;

protected:
    void Start() override {}
};

class StageResetFieldTest : public FieldStage {
protected:
    // The order matters: the data path is set before the save data loads, and the asset files are
    // written before the objects that name them are spawned.
    StageResetFieldTest() {
        Paths::SetPersistentDataPath(m_Data.Path());
        Engine::AppSceneLoader::Install(World());
        World().SetBuildScenes(Games::Apps::GameWiring::ScenePaths());
        m_Assets.Write("Scenes/MainGame.json", R"({"name": "MainGame", "objects": [{"name": "Reloaded"}]})");
        // The material starts at 0.7, so a gauge that reads 0 after the first frames shows that
        // the field has emptied it.
        m_Assets.Write("Materials/Gauge.json", R"({"type": "Material", "m_Floats": [{"m_Name": "_FillAmount",
                                                  "m_Value": 0.7}]})");
        WriteParams({});

        // The managers that survive scene loads, as the start-up template makes them.
        SceneObject* managers = SceneObject::Create("Managers");
        m_Saves = managers->AddComponent<SaveDataManager>();
        m_Fade = managers->AddComponent<FadeManager>();
        m_Scenes = managers->AddComponent<SceneManager>();
        // The first test reads these managers through raw pointers after the reload, so they must
        // outlive the scene being replaced.
        World().DontDestroyOnLoad(managers);
        m_Saves->LoadSaveData();
        // Progress must be in the record and, through the flush, in the file before a reset;
        // otherwise finding object 1 gone afterwards would prove nothing.
        m_Saves->SaveData()->AddNewObjectData(1, SaveData::ObjectData::State::Completed, 4);
        m_Saves->SaveData()->AddNewObjectData(2, SaveData::ObjectData::State::Opened, 0);
        m_Saves->SaveData()->SetClearCount(3);
        m_Saves->SaveCurrentProgress();
        m_Saves->Flush();

        auto* probe = SceneObject::Create("MainGameScene")->AddComponent<ProbeScene>();
        probe->disposeCount = &m_Disposed;
        m_Scenes->SetCurrScene(probe);

        // The field refers to its gauge and label by child name. Mirror shares Gauge's material
        // but is not wired to the field, so a fill that shows there must have come through the
        // material.
        m_Field = Spawn(R"({"name": "StageResetField", "layer": 7, "components": [
                {"type": "BoxCollider", "m_IsTrigger": true, "m_Center": [0, 0.5, 0], "m_Size": [2, 1, 2]},
                {"type": "StageResetField", "m_ExeStayTime": 5, "m_GaugeSpriteRenderer": "Gauge",
                 "m_Text": "Label"}],
              "children": [
                {"name": "Label", "components": [{"type": "TextMesh", "m_Text": "RESET\nstay 5 s"}]},
                {"name": "Gauge", "components": [{"type": "SpriteRenderer", "m_Material": "Materials/Gauge",
                                                  "m_FillMethod": 3}]},
                {"name": "Mirror", "components": [{"type": "SpriteRenderer", "m_Material": "Materials/Gauge"}]}]})")
                      ->GetComponent<StageResetField>();
        m_Player = SpawnPlayer(OFF_FIELD);
        // The scene has faded in.
        m_Fade->StartFade(0.0f);
        RunSeconds(0.5f);
    }
    // The world is torn down first, while the data path and its folder still exist. m_Data is
    // destroyed after this body but before the inherited members, so leaving the world to the base
    // class would be too late.
    ~StageResetFieldTest() override {
        m_World.reset();
        Paths::SetPersistentDataPath({});
    }

    const SpriteRenderer* Sprite(const char* child) const {
        return m_Field->GetSceneObject()->GetTransform()->Find(child)->GetComponent<SpriteRenderer>();
    }
    bool Reloaded() { return World().ActiveScene() && World().ActiveScene()->Find("Reloaded"); }
    SaveData SavedFile() const {
        // The file follows the record off the main thread: let it catch up first.
        if (SaveDataManager* saves = SaveDataManager::Instance())
            saves->Flush();
        std::ifstream in(m_Data.Path() / "savedata.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        SaveData saved;
        std::string error;
        EXPECT_TRUE(SaveData::FromJson(text.str(), saved, error)) << error;
        return saved;
    }

    TestSupport::TempDir m_Data;
    SaveDataManager* m_Saves = nullptr;
    FadeManager* m_Fade = nullptr;
    SceneManager* m_Scenes = nullptr;
    StageResetField* m_Field = nullptr;
    BackBasket* m_Player = nullptr;
    int m_Disposed = 0;
};

} // namespace

TEST_F(StageResetFieldTest, StayingFillsTheGaugeThenFadesErasesProgressAndReloads) {
    EXPECT_FLOAT_EQ(m_Field->GaugeFill(), 0.0f) << "the first frame empties the gauge";
    EXPECT_EQ(m_Field->CurrentState(), ResetState::Stay);
    WalkTo(m_Player, ON_FIELD);
    ASSERT_TRUE(m_Field->IsStaying());
    // Time already counts once the player enters the trigger during the walk, so the expected
    // fills start from this value and not from 0.
    const float walkedIn = m_Field->ElapsedTime();

    RunSeconds(2.0f);
    EXPECT_NEAR(m_Field->GaugeFill(), (walkedIn + 2.0f) / 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Sprite("Mirror")->FillAmount(), m_Field->GaugeFill())
        << "the fill lives in the shared material";
    // This brings the stay to about 4.9 s, just short of the 5 s needed; the 0.2 s run further
    // down takes it past the limit.
    RunSeconds(4.9f - walkedIn - 2.0f);
    EXPECT_EQ(m_Field->CurrentState(), ResetState::Stay);
    EXPECT_FALSE(m_Fade->IsFading());
    EXPECT_EQ(m_Saves->SaveData()->GetClearCount(), 3);
    ASSERT_TRUE(m_Saves->SaveData()->GetObjectData(1));

    RunSeconds(0.2f);
    EXPECT_EQ(m_Field->CurrentState(), ResetState::StageReset);
    EXPECT_TRUE(m_Fade->IsFading());
    EXPECT_GE(m_Field->GaugeFill(), 1.0f);
    // Once it has begun, stepping off does not stop it.
    Teleport(m_Player, OFF_FIELD);
    Frame();
    EXPECT_TRUE(m_Saves->SaveData()->GetObjectData(1)) << "nothing is erased while the screen fades";
    EXPECT_EQ(m_Disposed, 0);

    // Stops at the frame in which the new scene shows up, and gives up after 60 frames so that a
    // missing reload fails the test instead of hanging it.
    for (int i = 0; i < 60 && !Reloaded(); ++i)
        Frame();
    ASSERT_TRUE(Reloaded());
    EXPECT_FLOAT_EQ(m_Fade->Progress(), 1.0f);
    EXPECT_EQ(m_Disposed, 1);
    EXPECT_EQ(m_Saves->SaveData()->GetObjectData(1), nullptr);
    EXPECT_EQ(m_Saves->SaveData()->GetObjectData(2), nullptr);
    EXPECT_EQ(m_Saves->SaveData()->GetClearCount(), 3) << "the clear count survives";
    const SaveData saved = SavedFile();
    EXPECT_EQ(saved.GetObjectData(1), nullptr);
    EXPECT_EQ(saved.GetClearCount(), 3);
}

TEST_F(StageResetFieldTest, LeavingEmptiesTheGaugeAndAReturnNeedsTheWholeTimeAgain) {
    Teleport(m_Player, ON_FIELD);
    RunSeconds(4.0f);
    EXPECT_NEAR(m_Field->GaugeFill(), 0.8f, 1e-3f);
    Teleport(m_Player, OFF_FIELD);
    Frame();
    EXPECT_FALSE(m_Field->IsStaying());
    EXPECT_FLOAT_EQ(m_Field->GaugeFill(), 0.0f);
    RunSeconds(2.0f);
    EXPECT_FLOAT_EQ(m_Field->GaugeFill(), 0.0f);

    Teleport(m_Player, ON_FIELD);
    Frame();
    // One frame of 1/60 s out of 5 s is 1/300, about 0.0033.
    EXPECT_NEAR(m_Field->GaugeFill(), 1.0f / 300.0f, 1e-4f) << "from 0 again, not from 0.8";
    // 1/60 s plus 4.8 s is about 4.82 s, still short of 5; the next 0.3 s makes about 5.12 s.
    RunSeconds(4.8f);
    EXPECT_EQ(m_Field->CurrentState(), ResetState::Stay);
    RunSeconds(0.3f);
    EXPECT_EQ(m_Field->CurrentState(), ResetState::StageReset);
}

TEST_F(StageResetFieldTest, OtherCollidersNeitherStartNorStopTheGauge) {
    const char* crate =
        R"({"name": "Crate", "components": [{"type": "BoxCollider", "m_Size": [0.5, 0.5, 0.5]},
                                                           {"type": "Rigidbody", "m_UseGravity": false}]})";
    // The crate spans 0.25 to 0.75 on each axis, wholly inside the trigger, so it is not ignored
    // for lack of contact.
    SceneObject* first = Spawn(crate, {0.5f, 0.5f, 0.5f});
    RunSeconds(1.0f);
    EXPECT_FALSE(m_Field->IsStaying());
    EXPECT_FLOAT_EQ(m_Field->GaugeFill(), 0.0f);
    World().Destroy(first);
    Frame();

    Teleport(m_Player, ON_FIELD);
    RunSeconds(1.0f);
    // This crate enters and vanishes in the middle of the player's stay. The final fill of 3 s / 5
    // s = 0.6 holds only if neither event restarted or paused the time.
    SceneObject* second = Spawn(crate, {-0.5f, 0.5f, -0.5f});
    RunSeconds(1.0f);
    World().Destroy(second);
    RunSeconds(1.0f);
    EXPECT_TRUE(m_Field->IsStaying());
    EXPECT_NEAR(m_Field->GaugeFill(), 0.6f, 1e-3f);
}

TEST_F(StageResetFieldTest, TheLabelCountsTheSecondsDownWhileSomeoneStaysAndKeepsItsWarningOtherwise) {
    const TextMesh* label = m_Field->GetSceneObject()->GetComponentInChildren<TextMesh>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "RESET\nstay 5 s");
    Teleport(m_Player, ON_FIELD);
    Frame();
    // Seconds are rounded up: after one frame about 4.98 s remain and show as 5; 2.5 s later about
    // 2.48 s remain and show as 3, where rounding to the nearest would give 2.
    EXPECT_EQ(label->Text(), "RESET\n<size=64>5</size>");
    RunSeconds(2.5f);
    ASSERT_TRUE(m_Field->RemainingTime().has_value());
    EXPECT_NEAR(*m_Field->RemainingTime(), 5.0f - m_Field->ElapsedTime(), 1e-5f);
    EXPECT_EQ(label->Text(), "RESET\n<size=64>3</size>");
    Teleport(m_Player, OFF_FIELD);
    Frame();
    EXPECT_FALSE(m_Field->RemainingTime().has_value());
    EXPECT_EQ(label->Text(), "RESET\nstay 5 s");
}

TEST_F(StageResetFieldTest, AHiddenSpotIgnoresThePlayerAndOnceItHasAppearedWorksAsAlways) {
    m_Field->Hide();
    EXPECT_FALSE(m_Field->IsShown());
    Teleport(m_Player, ON_FIELD);
    RunSeconds(6.0f);
    EXPECT_FALSE(m_Field->IsStaying());
    EXPECT_EQ(m_Field->CurrentState(), ResetState::Stay);
    EXPECT_FALSE(m_Fade->IsFading());

    Teleport(m_Player, OFF_FIELD);
    m_Field->Appear(true);
    EXPECT_TRUE(m_Field->IsShown());
    EXPECT_TRUE(m_Field->IsAppearing());
    EXPECT_LT(m_Field->GetTransform()->LocalScale().x, 0.01f) << "it grows from nothing";
    RunSeconds(StageResetField::APPEAR_DURATION + 0.1f);
    EXPECT_FALSE(m_Field->IsAppearing());
    EXPECT_EQ(m_Field->GetTransform()->LocalScale(), Vector3(1.0f));
    Teleport(m_Player, ON_FIELD);
    RunSeconds(5.2f);
    EXPECT_EQ(m_Field->CurrentState(), ResetState::StageReset);
}
