// The autoplay bot on a whole headless game, as `blocktown --headless --autoplay --until-clear`
// runs it.
#include "BotTestStage.h"

#include "game/Games/Audios/HeardSounds.h"

#include "Games/Scenes/MainGame/MainGameStateManager.h"
#include "Games/Scenes/MainGame/Objects/StageResetField.h"
#include "Games/Scenes/MainGame/UIs/ReadyUI.h"
#include "Games/Scenes/MainGame/UIs/ResultUI.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

using namespace BotTest;
using Games::Scenes::MainGame::UIs::ReadyUI;
using Games::Scenes::MainGame::UIs::ResultUI;

namespace {

// Paid amounts that complete each object of the test table, by id.
const std::map<int, int> NEEDED = {{1, 0}, {2, 8}, {3, 4}, {4, 6}};

template <typename T> T* Find() {
    return Engine::World::Current().FindObjectOfType<T>(true);
}

// Notes whether the play flow first seen is ever replaced: the stage was loaded again.
struct ReloadWatch {
    Engine::Ref<Games::Scenes::MainGame::MainGameStateManager> first;
    bool seen = false;
    bool reloaded = false;
    void Look() {
        auto* current = Find<Games::Scenes::MainGame::MainGameStateManager>();
        if (!current)
            return;
        if (!seen) {
            first.Reset(current);
            seen = true;
        }
        reloaded = reloaded || current != first.Get();
    }
};

void ExpectEveryObjectCompleted(const nlohmann::json& report) {
    ASSERT_TRUE(report["objects"].is_array());
    ASSERT_EQ(report["objects"].size(), static_cast<size_t>(TOTAL_OBJECTS));
    for (const nlohmann::json& object : report["objects"]) {
        const int id = object["id"];
        SCOPED_TRACE(id);
        ASSERT_TRUE(NEEDED.count(id));
        EXPECT_EQ(object["state"], 2);
        EXPECT_EQ(object["paid_block_num"], NEEDED.at(id));
        EXPECT_TRUE(object["created_block_num"].is_number_integer());
    }
}

TEST_F(BotStage, FreshDataFolderClearsTheStageAndTheRunEndsAsTheResultScreenEnds) {
    Engine::LogCapture log;
    Engine::Application& app = MakeApp(FRAME_LIMIT);
    Bots::AutoPlayRun run(AutoplayUntilClear());
    float highestResultAlpha = 0.0f;
    long long resultEndFrame = -1;
    ResultUI::State lastState = ResultUI::State::None;
    const nlohmann::json report = Run(app, run, [&](long long frame) {
        const ResultUI* result = Find<ResultUI>();
        if (!result || !result->GetSceneObject()->ActiveInHierarchy())
            return;
        highestResultAlpha = std::max(
            highestResultAlpha, result->GetSceneObject()->GetComponent<Engine::UI::CanvasGroup>()->Alpha());
        if (lastState == ResultUI::State::FadeOut && result->CurrState() == ResultUI::State::None &&
            resultEndFrame < 0)
            resultEndFrame = frame;
        lastState = result->CurrState();
    });

    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["stage_clear"], true);
    EXPECT_EQ(report["clear_count"], 1);
    ExpectEveryObjectCompleted(report);
    ASSERT_TRUE(report["carried"].is_number_integer());
    EXPECT_GE(report["carried"].get<int>(), 0);
    EXPECT_LE(report["carried"].get<int>(), BASKET_CAPACITY);
    // The save file follows the play at most twice a second, plus the changes that matter; a
    // snapshot replaced while the disk was busy is not written.
    const long long snapshots = report["save_snapshots"].get<long long>();
    EXPECT_GE(report["save_files_written"].get<long long>(), 1);
    EXPECT_LE(report["save_files_written"].get<long long>(), snapshots);
    EXPECT_LE(static_cast<double>(snapshots), 2.0 * report["sim_seconds"].get<double>());
    ASSERT_TRUE(report["time_to_clear_seconds"].is_number());
    const double clearAt = report["time_to_clear_seconds"];
    const double endAt = report["sim_seconds"];
    EXPECT_GT(clearAt, 1.0);
    // The paths round the completed houses kept it clear of every wall.
    EXPECT_EQ(run.Player().SidestepCount(), 0);
    EXPECT_EQ(run.Player().GiveUpCount(), 0);

    // The banner came up fully and went again, and the run ended in that very frame.
    EXPECT_FLOAT_EQ(highestResultAlpha, 1.0f);
    ASSERT_GT(resultEndFrame, 0) << "the result screen never finished";
    EXPECT_EQ(report["frames"].get<long long>(), resultEndFrame);
    EXPECT_LT(resultEndFrame, FRAME_LIMIT);
    // The banner waits for the last completion presentation to hand the view back (2 s of camera
    // and 1 s of completion), then fades in and out over 1 s each.
    EXPECT_GE(endAt - clearAt, 5.0);

    std::ifstream saveFile(SaveFile());
    const nlohmann::json save = nlohmann::json::parse(saveFile, nullptr, false);
    ASSERT_TRUE(save.is_object());
    EXPECT_EQ(save["clear_count"], 1);

    // A progress line for every 5 s of game time.
    std::vector<std::string> progress;
    for (const Engine::LogLine& line : log.Lines())
        if (line.text.find("objects completed") != std::string::npos)
            progress.push_back(line.text);
    EXPECT_EQ(static_cast<int>(progress.size()),
              static_cast<int>(endAt / Bots::AutoPlayRun::PROGRESS_SECONDS));
    ASSERT_FALSE(progress.empty());
    EXPECT_NE(progress.front().find("/4 objects completed"), std::string::npos) << progress.front();
    EXPECT_NE(progress.front().find("/6 blocks carried, 5.0 s"), std::string::npos) << progress.front();
    if (clearAt < Bots::AutoPlayRun::PROGRESS_SECONDS * static_cast<double>(progress.size())) {
        EXPECT_NE(progress.back().find("4/4 objects completed"), std::string::npos) << progress.back();
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "until-clear: stage clear at"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

// Without a readable counter on the play screen the bot counts the blocks on the basket.
TEST_F(BotStage, WithoutACounterTheBasketStackTellsHowFullItIs) {
    WriteScene(MAIN_GAME_SCENE, {{R"(, "m_HaveBlockNumUI": "UI/GamePlay/HaveBlockNum")", ""}});
    Engine::Application& app = MakeApp(FRAME_LIMIT);
    Bots::AutoPlayRun run(AutoplayUntilClear());
    int fullSightings = 0;
    const nlohmann::json report = Run(app, run, [&](long long) {
        const Bots::StageView& view = run.Player().View();
        EXPECT_EQ(view.Capacity(), -1);
        fullSightings += view.BasketFull() && view.Carried() == BASKET_CAPACITY ? 1 : 0;
    });
    EXPECT_EQ(report["stage_clear"], true);
    ExpectEveryObjectCompleted(report);
    EXPECT_GT(fullSightings, 0) << "the basket was never seen full";
}

// A wall the navigation surface leaves out stands between the character and the first field:
// the bot walks into it, steps aside and goes round.
TEST_F(BotStage, StepsAsideRoundAWallTheSurfaceDoesNotKnow) {
    WriteScene(MAIN_GAME_SCENE, {{R"({"template": "Templates/Fields/StageResetField")",
                                  R"({"name": "Wall", "position": [0, 0.5, 0.7], "components": [
                        {"type": "BoxCollider", "m_Size": [4, 1, 0.3]}]},
                    {"template": "Templates/Fields/StageResetField")"}});
    Engine::Application& app = MakeApp(FRAME_LIMIT);
    Bots::AutoPlayRun run(AutoplayUntilClear());
    const nlohmann::json report = Run(app, run);
    EXPECT_EQ(report["stage_clear"], true);
    EXPECT_GE(run.Player().SidestepCount(), 1);
    EXPECT_EQ(run.Player().GiveUpCount(), 0);
}

struct LimitCase {
    const char* name;
    bool untilClear;
    long long frames;
    bool clears;
};

class FrameLimit : public BotStage, public ::testing::WithParamInterface<LimitCase> {};

// --frames bounds a run whether or not it clears, and without --until-clear play goes on after
// the clear.
TEST_P(FrameLimit, BoundsTheRun) {
    const LimitCase& c = GetParam();
    Engine::Application& app = MakeApp(c.frames);
    Bots::AutoPlayRun::Options options = AutoplayUntilClear();
    options.untilClear = c.untilClear;
    Bots::AutoPlayRun run(options);
    const nlohmann::json report = Run(app, run);
    EXPECT_EQ(report["frames"], c.frames);
    EXPECT_EQ(report["stage_clear"], c.clears);
    EXPECT_EQ(report["time_to_clear_seconds"].is_number(), c.clears);
    EXPECT_EQ(report["clear_count"], c.clears ? 1 : 0);
    ASSERT_EQ(report["objects"].size(), static_cast<size_t>(TOTAL_OBJECTS));
    int paid = 0;
    for (const nlohmann::json& object : report["objects"])
        paid += object["paid_block_num"].get<int>();
    EXPECT_GT(paid, 0) << "the bot paid nothing in " << c.frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FrameLimit,
    ::testing::Values(LimitCase{"StopsBeforeTheClear", true, 6 * FRAMES_PER_SECOND, false},
                      LimitCase{"PlaysOnAfterTheClear", false, 45 * FRAMES_PER_SECOND, true}),
    [](const ::testing::TestParamInfo<LimitCase>& param) { return param.param.name; });

// The bot's touches, played back into a fresh run without the bot, clear the stage in the same
// frame with the same amounts: everything the bot did went through Input.
TEST_F(BotStage, TouchesAloneReplayTheBotsRun) {
    Engine::Application& botApp = MakeApp(FRAME_LIMIT);
    Bots::AutoPlayRun botRun(AutoplayUntilClear());
    const nlohmann::json played = Run(botApp, botRun);
    ASSERT_EQ(played["stage_clear"], true);
    const std::vector<FrameTouch> touches = m_Touches;
    const int touchedFrames = static_cast<int>(
        std::count_if(touches.begin(), touches.end(), [](const FrameTouch& t) { return t.down; }));
    EXPECT_GT(touchedFrames, static_cast<int>(touches.size()) / 2) << "the bot hardly touched the screen";

    Fresh();
    Engine::Application& replayApp = MakeApp(FRAME_LIMIT);
    Engine::ScriptedInput& script = replayApp.GetWorld().GetSystem<Engine::InputSystem>().Scripted();
    for (const FrameTouch& touch : touches) {
        if (!touch.down)
            script.Hold(1);
        else if (touch.phase == Engine::TouchPhase::Began)
            script.Down(touch.position);
        else if (touch.phase == Engine::TouchPhase::Ended || touch.phase == Engine::TouchPhase::Canceled)
            script.Up();
        else
            script.MoveTo(touch.position, 1);
    }
    Bots::AutoPlayRun::Options watchOnly;
    watchOnly.untilClear = true;
    Bots::AutoPlayRun replayRun(watchOnly);
    const nlohmann::json replayed = Run(replayApp, replayRun);

    EXPECT_EQ(replayed["stage_clear"], true);
    EXPECT_EQ(replayed["frames"], played["frames"]);
    EXPECT_EQ(replayed["time_to_clear_seconds"], played["time_to_clear_seconds"]);
    EXPECT_EQ(replayed["objects"], played["objects"]);
    EXPECT_EQ(replayed["carried"], played["carried"]);
}

// A ready screen that comes up with its start button is tapped away through the interface before
// the character moves; then play goes on to the clear.
TEST_F(BotStage, ShownStartButtonIsTappedBeforePlaying) {
    // Frames after play begins at which the ready screen comes up.
    constexpr int SHOW_DELAY = 10;
    Engine::Application& app = MakeApp(FRAME_LIMIT);
    Bots::AutoPlayRun run(AutoplayUntilClear());
    long long showFrame = -1;
    long long tappedFrame = -1;
    Engine::Rect button;
    int playingFrames = 0;
    TestSupport::HeardSounds heard;
    const nlohmann::json report = Run(app, run, [&](long long frame) {
        heard.Look();
        const auto* flow = Find<Games::Scenes::MainGame::MainGameStateManager>();
        ReadyUI* ready = Find<ReadyUI>();
        if (!flow || !flow->IsPlaying() || !ready)
            return;
        if (++playingFrames == SHOW_DELAY) {
            ready->GetSceneObject()->GetComponent<Engine::UI::CanvasGroup>()->SetAlpha(1.0f);
            ready->StartUI();
            showFrame = frame;
            button = dynamic_cast<Engine::UI::RectTransform*>(
                         Engine::World::Current().ActiveScene()->Find("UI/Ready/StartButton")->GetTransform())
                         ->ScreenRect();
        } else if (showFrame > 0 && tappedFrame < 0 && ready->CurrState() == ReadyUI::State::FadeIn) {
            tappedFrame = frame;
        }
    });
    ASSERT_GT(showFrame, 0);
    ASSERT_GT(tappedFrame, showFrame) << "the start button was never clicked";
    EXPECT_LT(tappedFrame, showFrame + FRAMES_PER_SECOND);
    EXPECT_EQ(run.Player().StartTaps(), 1);
    EXPECT_TRUE(heard.Heard(Games::Audios::SEParam::SEType::Button)) << "the tapped button sounds";
    // Meanwhile the finger only lifted off the stick and touched the button.
    for (long long frame = showFrame + 1; frame <= tappedFrame; ++frame) {
        const FrameTouch& touch = m_Touches[static_cast<size_t>(frame - 1)];
        const bool lifting = touch.phase == Engine::TouchPhase::Ended;
        EXPECT_TRUE(!touch.down || lifting || button.Contains(touch.position))
            << "frame " << frame << " touched " << touch.position.x << ", " << touch.position.y;
    }
    EXPECT_EQ(report["stage_clear"], true);
}

// With nothing to do (every object waits for one that does not exist) the bot does not idle on
// the reset field where the character starts.
TEST_F(BotStage, IdleBotStepsOffTheResetField) {
    m_Assets.Write("Resources/DataTable/ObjectTable.json", R"({"Elements": [
        {"Id": 1, "ProductionLimit": 0, "Production": 0, "CompletedIds": [9], "NeedBlockNum": 3},
        {"Id": 2, "ProductionLimit": 0, "Production": 0, "CompletedIds": [9], "NeedBlockNum": 3},
        {"Id": 3, "ProductionLimit": 0, "Production": 0, "CompletedIds": [9], "NeedBlockNum": 3},
        {"Id": 4, "ProductionLimit": 0, "Production": 0, "CompletedIds": [9], "NeedBlockNum": 3}]})");
    WriteScene(MAIN_GAME_SCENE, {{R"("name": "ResetField", "position": [5, 0, -4])",
                                  R"("name": "ResetField", "position": [0, 0, 0])"}});
    Engine::Application& app = MakeApp(12 * FRAMES_PER_SECOND);
    Bots::AutoPlayRun run(AutoplayUntilClear());
    ReloadWatch watch;
    const nlohmann::json report = Run(app, run, [&](long long) { watch.Look(); });
    EXPECT_FALSE(watch.reloaded);
    const auto* reset = Find<Games::Scenes::MainGame::Objects::StageResetField>();
    ASSERT_TRUE(reset);
    EXPECT_FALSE(reset->IsStaying());
    EXPECT_EQ(run.Player().CurrentGoal(), Bots::AutoPlayer::Goal::None);
    EXPECT_EQ(report["stage_clear"], false);
}

// The road's payment field lies under the reset field, and a basketful takes longer to pay than
// the field takes to fire: the bot pays in short stays, stepping off whenever the gauge has filled
// a little, however quickly the field fires.
TEST_F(BotStage, PaysOnTheResetFieldWithoutSettingItOff) {
    m_Assets.Write(
        "Params/BlockPaymentFieldParam.json",
        R"({"type": "BlockPaymentFieldParam", "m_PaymentInterval": 0.4, "m_PaymentDuration": 0.35})");
    for (const char* stayTime : {"5.0", "1.5"}) {
        SCOPED_TRACE(stayTime);
        Fresh();
        WriteScene(MAIN_GAME_SCENE, {{R"("name": "ResetField", "position": [5, 0, -4]})",
                                      std::string(R"("name": "ResetField", "position": [-11, 0, -1],
                                          "set": {"StageResetField": {"m_ExeStayTime": )") +
                                          stayTime + "}}}"}});
        Engine::Application& app = MakeApp(FRAME_LIMIT);
        Bots::AutoPlayRun run(AutoplayUntilClear());
        ReloadWatch watch;
        const nlohmann::json report = Run(app, run, [&](long long) { watch.Look(); });
        EXPECT_FALSE(watch.reloaded);
        EXPECT_EQ(report["stage_clear"], true);
        EXPECT_EQ(report["clear_count"], 1);
    }
}

} // namespace
