#pragma once
// A small whole game for the autoplay tests, run through Engine::Application as the program runs
// it (boot scene, start-up managers, save file, object table, main game scene): the shipped stage
// object, field and block templates, laid out as a home that stands from the start with a full
// production field, a house and a road that open with it, and a shop that waits for both. The
// files are layered over the shipped assets in a temporary folder; the save and the analytics
// outboxes go to a fresh data folder.
#include "Bots/AutoPlayRun.h"
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Asset.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/Template.h"
#include "support/AnalyticsSandbox.h"
#include "support/TempAssets.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace BotTest {

constexpr int FRAMES_PER_SECOND = 60;
// Long enough for the stage below several times over.
constexpr long long FRAME_LIMIT = 240LL * FRAMES_PER_SECOND;

// Id 1 stands from the start; 2 and 3 open with it; 4 waits for both. 18 blocks are needed in
// all, against a basket that holds 6.
constexpr const char* OBJECT_TABLE = R"({"Elements": [
    {"Id": 1, "ProductionLimit": 10, "Production": 3, "CompletedIds": [], "NeedBlockNum": 0},
    {"Id": 2, "ProductionLimit": 8, "Production": 2, "CompletedIds": [1], "NeedBlockNum": 8},
    {"Id": 3, "ProductionLimit": 0, "Production": 0, "CompletedIds": [1], "NeedBlockNum": 4},
    {"Id": 4, "ProductionLimit": 0, "Production": 0, "CompletedIds": [2, 3], "NeedBlockNum": 6}]})";
constexpr int TOTAL_OBJECTS = 4;
constexpr int BASKET_CAPACITY = 6;

// The shop stands behind the home: the way from the home's field to the shop's runs round the
// home's walls, which the navigation surface leaves out once the home is complete.
constexpr const char* MAIN_GAME_SCENE = R"({"name": "MainGame", "objects": [
  {"name": "MainGameScene", "components": [
    {"type": "MainGameScene", "m_StateManager": "MainGameScene"},
    {"type": "MainGameStateManager", "m_BackBasket": "Player", "m_MainGameUI": "UI",
     "m_StageObjectManager": "Stage"}]},
  {"name": "Touch", "components": [{"type": "TouchController", "m_TouchParam": "Params/TouchParam"}]},
  {"name": "MainCamera", "tag": "MainCamera", "position": [0, 12, -10],
   "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
  {"name": "GameplayCamera", "components": [
    {"type": "VirtualCamera", "m_Priority": 10, "m_Follow": "Player", "m_LookAt": "Player",
     "m_FollowOffset": [0, 12, -10]}]},
  {"name": "Audio", "components": [{"type": "AudioSource"},
    {"type": "AudioManager", "m_SEParam": "Params/SEParam", "m_AudioSource": "Audio"}]},
  {"name": "Effects", "components": [{"type": "EffectManager", "m_EffectParam": "Params/EffectParam"}]},
  {"name": "Blocks", "components": [{"type": "BlockCreator", "m_Block": "Templates/Block",
    "m_DefaultCapacity": 16, "m_MaxCreate": 128}]},
  {"name": "Stage", "components": [
      {"type": "NavMeshSurface"},
      {"type": "NavMeshSurfaceCreator", "m_NavMeshSurface": "Stage"},
      {"type": "StageObjectManager", "m_NavMeshSurfaceCreator": "Stage"}],
   "children": [
      {"name": "Ground", "position": [0, -0.05, 0], "components": [
        {"type": "MeshFilter", "m_Mesh": "Meshes/Cube"},
        {"type": "BoxCollider", "m_Size": [60, 0.1, 60]},
        {"type": "NavMeshSourceTag", "m_Kind": 0, "m_Size": [60, 0.1, 60]},
        {"type": "Ground", "m_MeshFilter": "Stage/Ground"}]},
      {"template": "Templates/StageObjects/House", "name": "Home", "position": [0, 0, 6],
       "set": {"StageObject": {"m_ObjectId": 1, "m_FirstMaxCreate": true}}},
      {"template": "Templates/StageObjects/House", "name": "House", "position": [8, 0, 6],
       "set": {"StageObject": {"m_ObjectId": 2}}},
      {"template": "Templates/StageObjects/Road", "name": "Road", "position": [-8, 0, 2],
       "set": {"StageObject": {"m_ObjectId": 3}}},
      {"template": "Templates/StageObjects/House", "name": "Shop", "position": [0, 0, 15],
       "set": {"StageObject": {"m_ObjectId": 4}}},
      {"template": "Templates/Fields/StageResetField", "name": "ResetField", "position": [5, 0, -4]}]},
  {"name": "Player", "layer": 3, "components": [
    {"type": "BoxCollider", "m_Center": [0, 0.5, 0], "m_Size": [0.6, 1, 0.6]},
    {"type": "Rigidbody", "m_FreezeRotationX": true, "m_FreezeRotationZ": true},
    {"type": "PlayerMover", "m_PlayerParam": "Params/PlayerParam", "m_Rigidbody": "Player"},
    {"type": "BackBasket", "m_BackBasketParam": "Params/BackBasketParam", "m_BlockParam": "Params/BlockParam",
     "m_BackBasketTransform": "Player/Back"}],
   "children": [{"name": "Back", "position": [0, 1, -0.35]}]},
  {"name": "UI", "layer": 5, "transform": {"type": "RectTransform"}, "components": [
      {"type": "Canvas", "m_SortOrder": 10, "m_ReferenceResolution": [720, 1280], "m_MatchWidthOrHeight": 0.5},
      {"type": "MainGameUI", "m_ReadyUI": "UI/Ready", "m_GamePlayUI": "UI/GamePlay", "m_ResultUI": "UI/Result"}],
   "children": [
      {"name": "ButtonManager", "layer": 5, "transform": {"type": "RectTransform"},
       "components": [{"type": "ButtonManager"}]},
      {"name": "GamePlay", "layer": 5,
       "transform": {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]},
       "components": [
         {"type": "CanvasGroup", "m_Alpha": 0, "m_Interactable": false, "m_BlocksRaycasts": false},
         {"type": "GamePlayUI", "m_CanvasGroup": "UI/GamePlay", "m_HaveBlockNumUI": "UI/GamePlay/HaveBlockNum"}],
       "children": [
         {"name": "HaveBlockNum", "layer": 5,
          "transform": {"type": "RectTransform", "m_AnchorMin": [0.5, 1], "m_AnchorMax": [0.5, 1],
                        "m_Pivot": [0.5, 1], "m_SizeDelta": [320, 96], "m_AnchoredPosition": [0, -48]},
          "components": [
            {"type": "Text", "m_Text": "", "m_FontSize": 56},
            {"type": "HaveBlockNumUI", "m_BlockParam": "Params/BlockParam",
             "m_BackBasketParam": "Params/BackBasketParam", "m_Text": "UI/GamePlay/HaveBlockNum",
             "m_FullImage": "UI/GamePlay/HaveBlockNum/Full"}],
          "children": [
            {"name": "Full", "layer": 5, "transform": {"type": "RectTransform", "m_SizeDelta": [96, 48]},
             "components": [{"type": "Image", "m_Sprite": "White", "m_RaycastTarget": false}]}]}]},
      {"name": "Result", "layer": 5,
       "transform": {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]},
       "components": [
         {"type": "CanvasGroup", "m_Alpha": 0, "m_Interactable": true, "m_BlocksRaycasts": false},
         {"type": "ResultUI", "m_ResultUIParam": "Params/ResultUIParam", "m_CanvasGroup": "UI/Result",
          "m_Image": "UI/Result/Banner", "m_ResultSprites": ["ClearBanner", "ClearBanner"]}],
       "children": [
         {"name": "Banner", "layer": 5, "transform": {"type": "RectTransform", "m_SizeDelta": [600, 188]},
          "components": [{"type": "Image", "m_Sprite": "ClearBanner", "m_RaycastTarget": false}]}]},
      {"name": "Ready", "layer": 5,
       "transform": {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]},
       "components": [
         {"type": "CanvasGroup", "m_Alpha": 0, "m_Interactable": true, "m_BlocksRaycasts": true},
         {"type": "ReadyUI", "m_ReadyUIParam": "Params/ReadyUIParam", "m_CanvasGroup": "UI/Ready",
          "m_StartButton": "UI/Ready/StartButton"}],
       "children": [
         {"name": "StartButton", "layer": 5,
          "transform": {"type": "RectTransform", "m_AnchorMin": [0.5, 0.3], "m_AnchorMax": [0.5, 0.3],
                        "m_SizeDelta": [360, 120]},
          "components": [{"type": "Image", "m_Sprite": "Button", "m_RaycastTarget": true},
                         {"type": "ButtonController"}]}]}]}]})";

// The touches of one frame as the game saw them: the first finger, if any.
struct FrameTouch {
    bool down = false;
    Engine::Vector2 position{0.0f};
    Engine::TouchPhase phase = Engine::TouchPhase::Began;
};

class BotStage : public ::testing::Test {
protected:
    BotStage() : m_SavedRoots(Engine::AssetPaths::Roots()) {
        std::vector<std::filesystem::path> roots{m_Assets.Path()};
        roots.insert(roots.end(), m_SavedRoots.begin(), m_SavedRoots.end());
        Engine::AssetPaths::SetRoots(roots);
        WriteScene(MAIN_GAME_SCENE);
        m_Assets.Write("Resources/DataTable/ObjectTable.json", OBJECT_TABLE);
        m_Assets.Write("Params/PlayerParam.json", R"({"type": "PlayerParam", "m_InputRangeMax": 100,
            "m_MoveSpeed": 5, "m_MaxSpeed": 7, "m_MoveForceMultiplier": 10})");
        m_Assets.Write("Params/TouchParam.json", R"({"type": "TouchParam"})");
        m_Assets.Write("Params/BackBasketParam.json",
                       R"({"type": "BackBasketParam", "m_MaxBlockNum": 6, "m_BlockCollectDuration": 0.3})");
        Fresh();
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
    }
    ~BotStage() override {
        m_App.reset();
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Info);
        Engine::AssetPaths::SetRoots(m_SavedRoots);
        ClearCaches();
        Games::Apps::AppInitializer::ResetInstance();
    }

    static void ClearCaches() {
        Engine::Assets::ClearCache();
        Engine::Template::ClearCache();
        Engine::AudioClip::ClearCache();
    }
    // As if the program were started for the first time on this machine.
    void Fresh() {
        m_App.reset();
        ClearCaches();
        Games::Apps::AppInitializer::ResetInstance();
        m_Sandbox.Restart();
        std::filesystem::remove(SaveFile());
    }
    // The main game scene of the next run; `edits` replace parts of the text, each exactly once.
    void WriteScene(std::string scene, const std::vector<std::pair<std::string, std::string>>& edits = {}) {
        for (const auto& [from, to] : edits) {
            const size_t at = scene.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            scene.replace(at, from.size(), to);
        }
        m_Assets.Write("Scenes/MainGame.json", scene);
        ClearCaches();
    }
    std::filesystem::path SaveFile() const { return m_Sandbox.DataPath() / "savedata.json"; }
    std::filesystem::path ReportFile() const { return m_Sandbox.DataPath() / "report.json"; }

    // A new application as the program builds it, up to its run.
    Engine::Application& MakeApp(long long frames) {
        Engine::ApplicationOptions options;
        options.headless = true;
        options.frames = frames;
        options.reportPath = ReportFile().string();
        m_App = std::make_unique<Engine::Application>(options);
        Games::Apps::GameWiring::Install(*m_App);
        return *m_App;
    }
    // Runs the application with the run after every frame, noting the touches of every frame and
    // calling `onFrame` (if any) with the frame's number first; the report it wrote.
    nlohmann::json Run(Engine::Application& app, Bots::AutoPlayRun& run,
                       std::function<void(long long)> onFrame = nullptr) {
        m_Touches.clear();
        const Engine::Connection frames = app.OnFrame().Connect([this, &app, &run, onFrame] {
            if (onFrame)
                onFrame(static_cast<long long>(m_Touches.size()) + 1);
            FrameTouch touch;
            if (Engine::Input::TouchCount() > 0) {
                touch.down = true;
                touch.position = Engine::Input::GetTouch(0).position;
                touch.phase = Engine::Input::GetTouch(0).phase;
            }
            m_Touches.push_back(touch);
            if (!run.OnFrame())
                app.EndRun();
        });
        EXPECT_EQ(app.Run(), 0);
        std::ifstream in(ReportFile());
        if (!in)
            return nlohmann::json();
        return nlohmann::json::parse(in, nullptr, false);
    }
    static Bots::AutoPlayRun::Options AutoplayUntilClear() {
        Bots::AutoPlayRun::Options options;
        options.autoplay = true;
        options.untilClear = true;
        options.printProgress = true;
        return options;
    }

    TestSupport::AnalyticsSandbox m_Sandbox;
    TestSupport::TempDir m_Assets;
    std::vector<std::filesystem::path> m_SavedRoots;
    std::unique_ptr<Engine::Application> m_App;
    std::vector<FrameTouch> m_Touches;
};

} // namespace BotTest
