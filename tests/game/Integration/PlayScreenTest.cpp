// The play screen's helpers on the shipped stage, headless, as the program runs it: the pause
// panel that the back key opens (play stands still until it closes), the guide named in the run
// report, and the first-run hint.
#include "Bots/AutoPlayRun.h"
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "Games/Buttons/ButtonController.h"
#include "Games/Fades/FadeManager.h"
#include "Games/Scenes/MainGame/Guides/GuideView.h"
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"
#include "Games/Scenes/MainGame/Players/PlayerMover.h"
#include "Games/Scenes/MainGame/UIs/FieldLabelUI.h"
#include "Games/Scenes/MainGame/UIs/FirstRunHint.h"
#include "Games/Scenes/MainGame/UIs/GameMenuUI.h"
#include "Games/Scenes/MainGame/UIs/ScreenPlacement.h"
#include "Games/Scenes/MainGame/UIs/SettingsPanelUI.h"
#include "Games/Scenes/RunReport.h"
#include "Games/Settings/SettingsManager.h"
#include "Games/Touchies/JoystickView.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/camera/TargetGroup.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualDragSource.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "support/AnalyticsSandbox.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace {

using Games::Scenes::MainGame::Players::PlayerMover;
using Games::Scenes::MainGame::UIs::FirstRunHint;
using Games::Scenes::MainGame::UIs::GameMenuUI;

// Runs the whole program once per test. The step callback acts on the live world at chosen frame
// numbers and copies what it sees into locals of the test, which are checked after Run returns.
// The application object itself lives on until the fixture is destroyed.
class PlayScreen : public ::testing::Test {
protected:
    PlayScreen() { Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning); }
    // The application goes first, while the caches and the AppInitializer instance it may use
    // still exist. The time scale is global and can be left at 0, as in the gear test, which ends
    // with its panel open, so it is put back to 1 for the next test.
    ~PlayScreen() override {
        m_App.reset();
        Games::Apps::AppInitializer::ResetInstance();
        Engine::Assets::ClearCache();
        Engine::Template::ClearCache();
        Engine::AudioClip::ClearCache();
        Engine::Time::SetTimeScale(1.0f);
    }

    // Runs the program headless, calling `step` with the frame number after every frame.
    nlohmann::json Run(long long frames, std::function<void(long long)> step, bool bot = false) {
        Engine::ApplicationOptions options;
        options.headless = true;
        options.frames = frames;
        // The report goes into the sandbox's directory and is read back from the same path once
        // the run is over.
        options.reportPath = (m_Sandbox.DataPath() / "report.json").string();
        m_App = std::make_unique<Engine::Application>(options);
        Games::Apps::GameWiring::Install(*m_App);
        long long frame = 0;
        Bots::AutoPlayRun::Options botOptions;
        botOptions.autoplay = bot;
        auto autoRun = std::make_shared<Bots::AutoPlayRun>(botOptions);
        // The callback holds step and frame by reference, which works because m_App->Run() returns
        // before either goes out of scope. The bot's run is captured by value and so shares
        // ownership.
        const Engine::Connection afterFrames = m_App->OnFrame().Connect([&, autoRun] {
            // The count is raised before the call, so the first frame is number 1. The step runs
            // ahead of the bot's OnFrame, so it still sees the frame on which that returns false
            // and the run is ended.
            step(++frame);
            if (!autoRun->OnFrame())
                m_App->EndRun();
        });
        EXPECT_EQ(m_App->Run(), 0);
        std::ifstream in(options.reportPath);
        // With exceptions turned off, an absent or malformed report gives a discarded value
        // instead of a throw. Such a value is not an object, so a test that uses the report checks
        // is_object() first.
        return nlohmann::json::parse(in, nullptr, false);
    }

    // The centre of the interface button of that name, or nothing.
    static std::optional<Engine::Vector2> ButtonCentre(const std::string& name) {
        // Matches on the scene object's name and returns the first match that has a RectTransform,
        // as a point in screen coordinates that can be passed to Tap. Callers must check the
        // result, since a button that is not in the scene gives nullopt.
        for (auto* button : Engine::World::Current().FindObjectsOfType<Games::Buttons::ButtonController>())
            if (button->GetSceneObject()->Name() == name)
                if (auto* rect = button->GetSceneObject()->GetComponent<Engine::UI::RectTransform>())
                    return rect->ScreenRect().center();
        return std::nullopt;
    }

    // Members are destroyed in reverse order, so the sandbox outlives the application. Its
    // DataPath() is where the tests look for report.json, settings.json and savedata.json.
    TestSupport::AnalyticsSandbox m_Sandbox;
    std::unique_ptr<Engine::Application> m_App;
};

// A stick as the keyboard's and gamepads' sources make it, pushed from the test.
class TestStick : public Engine::VirtualDragSource {
public:
    // The value is stored before FollowStick() is called, because the base class gets the stick
    // through StickValue() and would otherwise act on the previous push.
    void Push(Engine::Vector2 stick) {
        m_Stick = stick;
        FollowStick();
    }

protected:
    Engine::Vector2 StickValue() const override { return m_Stick; }

private:
    Engine::Vector2 m_Stick{0.0f};
};

} // namespace

TEST_F(PlayScreen, BackKeyStopsPlayUntilThePanelCloses) {
    // Four marks 120 frames apart: the panel opens at 120, is sampled at 240 and is closed at 360,
    // and the player then has until 480 to move.
    constexpr long long OPEN = 120, HELD = 240, CLOSE = 360, END = 480;
    Engine::Vector3 atOpen{0.0f}, atClose{0.0f}, atEnd{0.0f};
    double clockAtOpen = 0.0, clockAtClose = 0.0;
    // None and the scale of -1 below are values the checks reject, so a run that does not reach
    // frame HELD fails instead of passing on defaults.
    GameMenuUI::Panel panelWhileHeld = GameMenuUI::Panel::None;
    float scaleWhileHeld = -1.0f;
    Run(END, [&](long long frame) {
        Engine::World& world = Engine::World::Current();
        PlayerMover* player = world.FindObjectOfType<PlayerMover>();
        GameMenuUI* menu = world.FindObjectOfType<GameMenuUI>();
        if (!player || !menu)
            return;
        Engine::InputSystem& input = world.GetSystem<Engine::InputSystem>();
        if (frame == OPEN) {
            input.PressBack();
            // Drag for as long as the panel stays open and beyond: the same push throughout.
            const Engine::Vector2 centre = input.Screen().Center();
            // The hold lasts 480 - 120 = 360 frames after a move of 5, so the finger is still down
            // when the run ends. Movement after the panel closes therefore comes from this same
            // touch and not from a new one.
            input.Scripted()
                .Down(centre)
                .MoveTo(centre + Engine::Vector2(0.0f, 200.0f), 5)
                .Hold(int(END - OPEN));
        }
        // The step runs after a frame, so a back press made at 120 can act in frame 121 at the
        // earliest. The reference position and clock are taken then, which keeps the last moving
        // frame out of the comparison.
        if (frame == OPEN + 1) {
            atOpen = player->GetTransform()->Position();
            clockAtOpen = Engine::Time::TimeSinceStart();
        }
        if (frame == HELD) {
            panelWhileHeld = menu->OpenPanel();
            scaleWhileHeld = Engine::Time::TimeScale();
        }
        // Position and clock are read before the second back press, so they belong to the pause.
        if (frame == CLOSE) {
            atClose = player->GetTransform()->Position();
            clockAtClose = Engine::Time::TimeSinceStart();
            input.PressBack();
        }
        if (frame == END)
            atEnd = player->GetTransform()->Position();
    });
    EXPECT_EQ(panelWhileHeld, GameMenuUI::Panel::Pause);
    EXPECT_EQ(scaleWhileHeld, 0.0f);
    EXPECT_NEAR(clockAtClose, clockAtOpen, 1e-6) << "the game's clock stood still";
    EXPECT_LT(glm::distance(atOpen, atClose), 1e-3f) << "the player did not move while paused";
    // The pause allows a drift under 0.001 while this asks for more than 1 unit. It also shows
    // that the drag was able to move the player, without which standing still during the pause
    // would prove nothing.
    EXPECT_GT(glm::distance(atClose, atEnd), 1.0f) << "the same drag moves the player once play resumes";
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(PlayScreen, ReportNamesWhereTheGuidePointsAndTheHintLastsUntilTheFirstStep) {
    // A fresh save: the basket is empty and the first building's field is full of blocks.
    bool hintAtStart = false, hintAfterWalking = true;
    // While the hint shows, the camera frames the stocked field with the character.
    int framedFieldsAtStart = 0, framedFieldsAfterWalking = -1;
    // Counts the camera group's members whose object carries a BlockCreateField. The character's
    // own transform adds 0, members whose target no longer resolves are skipped, and a world
    // without a group gives 0.
    auto framedFields = [](Engine::World& world) {
        int count = 0;
        if (const Engine::TargetGroup* group = world.FindObjectOfType<Engine::TargetGroup>())
            for (const Engine::TargetGroup::Target& member : group->Targets())
                if (const Engine::Transform* t = member.target.Get())
                    count += t->GetSceneObject()
                                     ->GetComponent<Games::Scenes::MainGame::Objects::BlockCreateField>()
                                 ? 1
                                 : 0;
        return count;
    };
    nlohmann::json report = Run(300, [&](long long frame) {
        Engine::World& world = Engine::World::Current();
        FirstRunHint* hint = world.FindObjectOfType<FirstRunHint>(true);
        if (!hint)
            return;
        Engine::InputSystem& input = world.GetSystem<Engine::InputSystem>();
        // The first view is sampled before the drag is scripted. The drag then takes 60 frames, to
        // about frame 120, which leaves some 80 frames for the hint and the camera to react before
        // the second sample at 200.
        if (frame == 60) {
            hintAtStart = hint->IsShowing();
            framedFieldsAtStart = framedFields(world);
            const Engine::Vector2 centre = input.Screen().Center();
            input.Scripted().Drag(centre, centre + Engine::Vector2(200.0f, 0.0f), 60);
        }
        if (frame == 200) {
            hintAfterWalking = hint->IsShowing();
            framedFieldsAfterWalking = framedFields(world);
        }
    });
    EXPECT_TRUE(hintAtStart);
    EXPECT_FALSE(hintAfterWalking);
    EXPECT_EQ(framedFieldsAtStart, 1) << "the first view holds the stocked field";
    EXPECT_EQ(framedFieldsAfterWalking, 0) << "once the character walks, the camera follows it alone";
    ASSERT_TRUE(report.is_object());
    ASSERT_TRUE(report["guide"].is_object()) << report.dump();
    EXPECT_EQ(report["guide"]["kind"], "production");
    EXPECT_EQ(report["guide"]["id"], 1);
}

// Needs no application: IsFreshSave is a static function of the save data alone, so this is a
// plain TEST without the fixture.
TEST(FirstRunHintTest, OnlyASaveWithNothingPaidAndNoClearIsFresh) {
    using Games::Saves::SaveData;
    SaveData empty;
    EXPECT_TRUE(FirstRunHint::IsFreshSave(empty));
    SaveData started;
    started.AddNewObjectData(1, SaveData::ObjectData::State::Completed, 30);
    started.AddNewObjectData(2, SaveData::ObjectData::State::Opened, 0);
    EXPECT_TRUE(FirstRunHint::IsFreshSave(started)) << "entries at their defaults are still a fresh save";
    // Copied from the save that was just found fresh, so the one paid block on object 2 is the
    // only difference. GetObjectData(2) can be dereferenced because that entry was added above.
    SaveData paid = started;
    paid.GetObjectData(2)->paid_block_num = 1;
    EXPECT_FALSE(FirstRunHint::IsFreshSave(paid));
    // Holds no object entries at all, so the clear count by itself decides the answer.
    SaveData cleared;
    cleared.SetClearCount(1);
    EXPECT_FALSE(FirstRunHint::IsFreshSave(cleared));
}

TEST_F(PlayScreen, GearOpensTheSettingsWhoseControlsApplyAndSaveAtOnce) {
    GameMenuUI::Panel afterTap = GameMenuUI::Panel::None;
    bool qualityRowShown = true, musicAfterToggle = true;
    float scaleWhileOpen = -1.0f;
    Engine::Color musicFillOn, musicFillOff, musicFillBack, soundFill;
    Run(240, [&](long long frame) {
        Engine::World& world = Engine::World::Current();
        GameMenuUI* menu = world.FindObjectOfType<GameMenuUI>();
        if (!menu)
            return;
        if (frame == 100) {
            const std::optional<Engine::Vector2> gear = ButtonCentre("Gear");
            // An ASSERT inside the step returns from the lambda only and the run goes on. The
            // starting values of the captured variables then make the later checks fail as well.
            ASSERT_TRUE(gear.has_value());
            world.GetSystem<Engine::InputSystem>().Scripted().Tap(*gear);
        }
        // Ten frames after the tap, which gives the scripted press and release time to reach the
        // button and open the panel.
        if (frame == 110) {
            afterTap = menu->OpenPanel();
            scaleWhileOpen = Engine::Time::TimeScale();
            auto* panel = world.FindObjectOfType<Games::Scenes::MainGame::UIs::SettingsPanelUI>();
            ASSERT_NE(panel, nullptr);
            // A row that does not exist and a row that is inactive both count as not shown.
            qualityRowShown = panel->QualityRow() && panel->QualityRow()->ActiveInHierarchy();
            ASSERT_NE(panel->MusicToggle(), nullptr);
            using Games::Scenes::MainGame::UIs::SettingsPanelUI;
            // The order matters from here on. The lit colour is read before the first switch, the
            // grey one while music is off, and the returned one after switching on again. Each
            // read follows its switch in the same frame, so a change that came a frame late would
            // be caught.
            musicFillOn = SettingsPanelUI::FillColor(panel->MusicSlider());
            panel->MusicToggle()->SetIsOn(false);
            musicAfterToggle = Games::Settings::SettingsManager::Instance().Current().music;
            musicFillOff = SettingsPanelUI::FillColor(panel->MusicSlider());
            soundFill = SettingsPanelUI::FillColor(panel->SoundSlider());
            panel->MusicToggle()->SetIsOn(true);
            musicFillBack = SettingsPanelUI::FillColor(panel->MusicSlider());
            // Left off at the end so that the settings file must hold false. Stopping at the on
            // state would leave the saved value the same as before the test.
            panel->MusicToggle()->SetIsOn(false);
        }
    });
    EXPECT_EQ(afterTap, GameMenuUI::Panel::Settings);
    EXPECT_EQ(scaleWhileOpen, 0.0f) << "the settings panel stops play too";
    EXPECT_FALSE(qualityRowShown) << "no renderer tiers are installed, so no quality option";
    EXPECT_FALSE(musicAfterToggle);
    using Games::Scenes::MainGame::UIs::SettingsPanelUI;
    EXPECT_EQ(musicFillOff, SettingsPanelUI::VOLUME_OFF_COLOR) << "music off greys its volume";
    EXPECT_NE(musicFillOn, SettingsPanelUI::VOLUME_OFF_COLOR);
    EXPECT_EQ(musicFillBack, musicFillOn) << "and music on gives it its colour back";
    EXPECT_EQ(soundFill, musicFillOn) << "the sound effects, still on, keep theirs";
    // The fixture still holds the application here, so the file was written during the run and not
    // by the application's destructor.
    std::ifstream in(m_Sandbox.DataPath() / "settings.json");
    const nlohmann::json saved = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["music"], false);
}

TEST_F(PlayScreen, OnASoftwareRendererTheSettingsSayAQualityAboveLowIsSlow) {
    using Games::Settings::SettingsManager;
    using Quality = Games::Settings::GameSettings::GraphicsQuality;
    // Each starts at the opposite of its expected value: the note must be seen hidden at low and
    // shown at medium.
    bool noteAtLow = true, noteAtMedium = false;
    Quality chosen = Quality::Auto;
    Run(240, [&](long long frame) {
        Engine::World& world = Engine::World::Current();
        auto tap = [&world](const std::string& name) {
            for (auto* button : world.FindObjectsOfType<Games::Buttons::ButtonController>())
                if (button->GetSceneObject()->Name() == name)
                    world.GetSystem<Engine::InputSystem>().Scripted().Tap(
                        button->GetSceneObject()
                            ->GetComponent<Engine::UI::RectTransform>()
                            ->ScreenRect()
                            .center());
        };
        // The search passes true because the panel must be found at frame 100, before the gear has
        // opened it. Without a result the early return would skip the tap on the gear.
        auto* panel = world.FindObjectOfType<Games::Scenes::MainGame::UIs::SettingsPanelUI>(true);
        if (!panel)
            return;
        if (frame == 100)
            tap("Gear");
        if (frame == 110) {
            // The renderer of a machine that draws in software: medium and high are slow there.
            SettingsManager::SetGraphicsQualityHandler(
                [](Quality q) { return q == Quality::Medium || q == Quality::High; });
            // Set takes a whole settings object, so the current one is copied and a single field
            // changed, which keeps the other settings as they are.
            Games::Settings::GameSettings low = SettingsManager::Instance().Current();
            low.graphics_quality = Quality::Low;
            SettingsManager::Instance().Set(low);
            // The setting was changed behind the open panel's back, so the panel is told to read
            // it again before the note is looked at.
            panel->Refresh();
            ASSERT_NE(panel->QualitySlowNote(), nullptr);
            noteAtLow = panel->QualitySlowNote()->ActiveInHierarchy();
            // The tap is only scripted here and takes effect in later frames, so the note read
            // just above still belongs to low. The result for medium is read at frame 120.
            tap("Quality");
        }
        if (frame == 120) {
            noteAtMedium = panel->QualitySlowNote()->ActiveInHierarchy();
            chosen = SettingsManager::Instance().Current().graphics_quality;
        }
    });
    // The handler is static and the fixture's destructor does not clear it. Left in place, it
    // would give later tests, such as those that expect no quality row, a renderer they did not
    // ask for.
    SettingsManager::SetGraphicsQualityHandler({});
    EXPECT_FALSE(noteAtLow);
    EXPECT_EQ(chosen, Quality::Medium) << "the quality button was tapped once from low";
    EXPECT_TRUE(noteAtMedium);
}

TEST_F(PlayScreen, TheBackKeyDuringTheFadeInOpensAPauseWhoseButtonsTakeTaps) {
    // Zero means the key has not been pressed yet. Frames count from 1, so it cannot be mistaken
    // for a real frame.
    long long pressedAt = 0;
    GameMenuUI::Panel whileFading = GameMenuUI::Panel::Pause, pendingWhileFading = GameMenuUI::Panel::None,
                      beforeTap = GameMenuUI::Panel::None, afterTap = GameMenuUI::Panel::Pause;
    Run(300, [&](long long frame) {
        Engine::World& world = Engine::World::Current();
        GameMenuUI* menu = world.FindObjectOfType<GameMenuUI>();
        const Games::Fades::FadeManager* fade = Games::Fades::FadeManager::Instance();
        if (!menu || !fade)
            return;
        Engine::InputSystem& input = world.GetSystem<Engine::InputSystem>();
        // Fires on the first frame seen fading, whichever that is, and once only, since pressedAt
        // is nonzero afterwards. The later samples are placed relative to it.
        if (pressedAt == 0 && fade->IsFading()) {
            pressedAt = frame;
            input.PressBack();
        }
        // Without this return, frame 2 would match pressedAt + 2 while pressedAt is still 0, and
        // the panels would be sampled before any press.
        if (pressedAt == 0)
            return;
        // Two frames on, the press has been taken but the fade still runs, so the pause must be
        // pending and not yet open. The sample at 60 frames relies on the fade being over by then.
        if (frame == pressedAt + 2) {
            whileFading = menu->OpenPanel();
            pendingWhileFading = menu->PendingPanel();
        }
        if (frame == pressedAt + 60) {
            beforeTap = menu->OpenPanel();
            const std::optional<Engine::Vector2> resume = ButtonCentre("Resume");
            ASSERT_TRUE(resume.has_value());
            input.Scripted().Tap(*resume);
        }
        if (frame == pressedAt + 70)
            afterTap = menu->OpenPanel();
    });
    ASSERT_GT(pressedAt, 0) << "the stage fades in";
    EXPECT_EQ(whileFading, GameMenuUI::Panel::None) << "the pause waits for the fade";
    EXPECT_EQ(pendingWhileFading, GameMenuUI::Panel::Pause);
    EXPECT_EQ(beforeTap, GameMenuUI::Panel::Pause);
    EXPECT_EQ(afterTap, GameMenuUI::Panel::None) << "Resume took the tap";
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(PlayScreen, KeysAndSticksDriveAnOpenPanelAndNeverTheStage) {
    using Games::Settings::SettingsManager;
    // The stick is held right for 30 frames, from 130 to 160. The scripted keys follow from 161 to
    // 170, and from 200 on the back key and the pause panel are tried.
    constexpr long long OPEN = 120, PUSH = 130, RELEASE = 160, CLOSE = 200, END = 220;
    TestStick* stick = nullptr;
    float musicAfterPush = -1.0f, musicAfterSteps = -1.0f;
    bool ringShownWhileOpen = false, playerMovedWhileOpen = false, soundAfterConfirm = true;
    GameMenuUI::Panel afterBack = GameMenuUI::Panel::Settings, afterResume = GameMenuUI::Panel::Pause;
    Engine::Vector3 atOpen{0.0f};
    Run(END, [&](long long frame) {
        Engine::World& world = Engine::World::Current();
        GameMenuUI* menu = world.FindObjectOfType<GameMenuUI>();
        PlayerMover* player = world.FindObjectOfType<PlayerMover>();
        if (!menu || !player)
            return;
        Engine::InputSystem& input = world.GetSystem<Engine::InputSystem>();
        // The input system takes ownership of the stick and hands back a reference. The raw
        // pointer is kept so that the source is added once and can be pushed in later frames.
        if (!stick)
            stick = &input.AddSource(std::make_unique<TestStick>());
        if (frame == OPEN) {
            menu->OpenSettings();
            atOpen = player->GetTransform()->Position();
        }
        // Pushed right and held: a step, not a drag from the screen's centre over the sliders.
        if (frame == PUSH)
            stick->Push({1.0f, 0.0f});
        if (frame == RELEASE) {
            stick->Push({0.0f, 0.0f});
            // Read after 30 frames of holding right. A drag starting at the screen's centre would
            // have had time to move a slider by then.
            musicAfterPush = SettingsManager::Instance().Current().music_volume;
        }
        // Checked on each frame from 121 to 199 and latched with ||, so even a single frame with
        // the ring shown or the player moved is remembered.
        if (frame > OPEN && frame < CLOSE) {
            if (const auto* ring = world.FindObjectOfType<Games::Touchies::JoystickView>())
                ringShownWhileOpen = ringShownWhileOpen || ring->IsShown();
            playerMovedWhileOpen =
                playerMovedWhileOpen || glm::distance(atOpen, player->GetTransform()->Position()) > 1e-3f;
        }
        // The push selected the first control (sound effects on/off); down three times is the
        // music volume, right raises it by a step; up three times and confirm switches sound off.
        const Engine::NavigationMove script[] = {Engine::NavigationMove::Down, Engine::NavigationMove::Down,
                                                 Engine::NavigationMove::Down, Engine::NavigationMove::Right};
        // One press per frame: frame 161 takes script[0] and frame 164 takes script[3], the step
        // to the right. The bounds keep the index within the four entries.
        if (frame > RELEASE && frame <= RELEASE + 4)
            input.PressNavigation(script[frame - RELEASE - 1]);
        if (frame == RELEASE + 6)
            musicAfterSteps = SettingsManager::Instance().Current().music_volume;
        // Starts at frame 167, after the volume was read at 166, so the way back up cannot affect
        // that reading. Three presses undo the three downs, and the confirm at 170 lands on the
        // sound switch.
        if (frame > RELEASE + 6 && frame <= RELEASE + 9)
            input.PressNavigation(Engine::NavigationMove::Up);
        if (frame == RELEASE + 10)
            input.PressSubmit();
        if (frame == RELEASE + 12)
            soundAfterConfirm = SettingsManager::Instance().Current().sound_effects;
        if (frame == CLOSE)
            input.PressBack();
        if (frame == CLOSE + 2)
            afterBack = menu->OpenPanel();
        // The pause panel's first button, Resume, takes a confirm as it takes a tap.
        if (frame == CLOSE + 4)
            menu->OpenPause();
        // The pause panel has just opened, so a first move is needed to select a button before the
        // confirm one frame later has something to act on.
        if (frame == CLOSE + 5)
            input.PressNavigation(Engine::NavigationMove::Down);
        if (frame == CLOSE + 6)
            input.PressSubmit();
        if (frame == CLOSE + 8)
            afterResume = menu->OpenPanel();
    });
    EXPECT_FLOAT_EQ(musicAfterPush, 0.6f) << "the stick did not drag the music slider";
    EXPECT_FALSE(ringShownWhileOpen) << "no joystick ring over the panel";
    EXPECT_FALSE(playerMovedWhileOpen);
    // One step is 0.1, so 0.6 becomes 0.7. The tolerance allows for rounding in the float
    // addition.
    EXPECT_NEAR(musicAfterSteps, 0.7f, 1e-5f);
    EXPECT_FALSE(soundAfterConfirm);
    EXPECT_EQ(afterBack, GameMenuUI::Panel::None);
    EXPECT_EQ(afterResume, GameMenuUI::Panel::None);
}

TEST_F(PlayScreen, QuitSavesTheProgressThenEndsTheRun) {
    long long lastFrame = 0;
    bool quitAsked = false;
    // 2000 frames is only a ceiling. The quit comes at frame 120, so a last frame below 2000 shows
    // that the quit ended the run and not the limit.
    Run(2000, [&](long long frame) {
        lastFrame = frame;
        GameMenuUI* menu = Engine::World::Current().FindObjectOfType<GameMenuUI>();
        if (menu && frame == 120 && !quitAsked) {
            // Any save written earlier in the run is deleted, so a file found afterwards must have
            // been written at or after the quit. Removing a file that does not exist is not an
            // error.
            std::filesystem::remove(m_Sandbox.DataPath() / "savedata.json");
            quitAsked = true;
            menu->OpenPause();
            menu->Quit();
        }
    });
    EXPECT_TRUE(quitAsked);
    EXPECT_LT(lastFrame, 2000) << "the run ended at the quit";
    std::ifstream in(m_Sandbox.DataPath() / "savedata.json");
    const nlohmann::json saved = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(saved.is_object()) << "the progress was written before quitting";
    EXPECT_TRUE(saved["object_data"].is_array());
    EXPECT_FALSE(saved["object_data"].empty());
}

TEST_F(PlayScreen, DuringAPresentationTheGuideHidesAndShownLabelsStayOnScreen) {
    using Games::Scenes::MainGame::Guides::GuideView;
    using Games::Scenes::MainGame::UIs::FieldLabelUI;
    using Games::Scenes::MainGame::UIs::ScreenPlacement;
    // Totals over the whole run. The two that must stay at 0 mean something only if the other two
    // have grown, which is why the checks at the end come in pairs.
    int presentationFrames = 0, guideShownInPresentation = 0, labelsChecked = 0, labelsOutside = 0;
    Run(
        60 * 150,
        [&](long long) {
            Engine::World& world = Engine::World::Current();
            const GuideView* guide = world.FindObjectOfType<GuideView>();
            const FieldLabelUI* labels = world.FindObjectOfType<FieldLabelUI>(true);
            // Frames outside a presentation are left out, so the guide may show there without
            // being counted.
            if (!guide || !labels || !ScreenPlacement::PresentationHoldsCamera())
                return;
            ++presentationFrames;
            guideShownInPresentation += guide->IsHidden() ? 0 : 1;
            for (const FieldLabelUI::Label& label : labels->Labels()) {
                const Engine::UI::RectTransform* plate = label.plate.Get();
                // Plates that are gone or inactive are skipped. A plate shown for 50 frames is
                // counted 50 times, so labelsChecked is a number of samples and not of different
                // labels.
                if (!plate || !plate->GetSceneObject()->ActiveInHierarchy())
                    continue;
                ++labelsChecked;
                const Engine::Rect r = plate->ScreenRect();
                const Engine::Vector2 screen = Engine::Vector2(720.0f, 1280.0f);
                // Adds 1 when a plate crosses any edge and 0 otherwise. Touching the border is
                // allowed: a plate with x 600 and width 120 ends at exactly 720 and passes.
                labelsOutside +=
                    r.x < 0.0f || r.y < 0.0f || r.x + r.width > screen.x || r.y + r.height > screen.y;
            }
        },
        true);
    // Guards against an empty pass: without presentation frames, the count of frames with the
    // guide shown would be 0 as well.
    EXPECT_GT(presentationFrames, 60) << "the bot completed and revealed buildings within the run";
    EXPECT_EQ(guideShownInPresentation, 0);
    EXPECT_GT(labelsChecked, 0) << "revealed fields show their labels during the presentation";
    EXPECT_EQ(labelsOutside, 0);
}
