// The whole game on the shipped stage, headless, as the program runs it: the bot plays through
// touches from a fresh data folder to the clear, a reset, a second clear, and restarts.
#include "Bots/AutoPlayRun.h"
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "Games/Scenes/MainGame/Objects/StageResetField.h"
#include "Games/Scenes/MainGame/Players/PlayerMover.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/analytics/AttributionClient.h"
#include "engine/platform/analytics/SocialClient.h"
#include "engine/scene/Template.h"
#include "game/Games/Audios/HeardSounds.h"
#include "support/AnalyticsSandbox.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Games::Scenes::MainGame::Objects::StageResetField;
using Games::Scenes::MainGame::Players::PlayerMover;
using SEType = Games::Audios::SEParam::SEType;

class PlayThrough : public ::testing::Test {
protected:
    PlayThrough() { Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning); }
    ~PlayThrough() override {
        m_App.reset();
        Games::Apps::AppInitializer::ResetInstance();
        ClearCaches();
    }
    static void ClearCaches() {
        Engine::Assets::ClearCache();
        Engine::Template::ClearCache();
        Engine::AudioClip::ClearCache();
    }
    // A new start of the program on the same data folder.
    void Restart() {
        m_App.reset();
        ClearCaches();
        Games::Apps::AppInitializer::ResetInstance();
        m_Sandbox.Restart();
    }
    std::filesystem::path Report() const { return m_Sandbox.DataPath() / "report.json"; }

    // Runs the program with the bot (or without it), calling `beforeBot` after each frame until it
    // returns false; the report.
    nlohmann::json Run(long long frames, bool autoplay, std::function<bool()> beforeBot = nullptr) {
        Engine::ApplicationOptions options;
        options.headless = true;
        options.frames = frames;
        options.reportPath = Report().string();
        m_App = std::make_unique<Engine::Application>(options);
        Games::Apps::GameWiring::Install(*m_App);
        Bots::AutoPlayRun::Options run;
        run.autoplay = autoplay;
        run.untilClear = autoplay;
        auto autoRun = std::make_shared<Bots::AutoPlayRun>(run);
        bool botPlays = beforeBot == nullptr;
        m_Heard = {};
        const Engine::Connection afterFrames =
            m_App->OnFrame().Connect([this, autoRun, beforeBot, &botPlays] {
                m_Heard.Look();
                if (!botPlays)
                    botPlays = !beforeBot();
                if (botPlays && !autoRun->OnFrame())
                    m_App->EndRun();
            });
        EXPECT_EQ(m_App->Run(), 0);
        std::ifstream in(Report());
        return nlohmann::json::parse(in, nullptr, false);
    }
    static int LevelEvents(const Engine::AnalyticsOutbox& outbox, const char* name) {
        int n = 0;
        for (const std::string& e : TestSupport::AnalyticsSandbox::Events(outbox))
            n += e == name ? 1 : 0;
        return n;
    }
    static int SocialClears() {
        return LevelEvents(Engine::SocialClient::Instance().Outbox(), "fb_mobile_level_achieved");
    }
    static int AttributionClears() {
        return LevelEvents(Engine::AttributionClient::Instance().Outbox(), "af_level_achieved");
    }

    TestSupport::AnalyticsSandbox m_Sandbox;
    std::unique_ptr<Engine::Application> m_App;
    // The sound types of the last run.
    TestSupport::HeardSounds m_Heard;
};

constexpr long long TEN_MINUTES = 60 * 60 * 10;

} // namespace

TEST_F(PlayThrough, FreshClearThenResetThenSecondClearThenAClearedSaveStartsQuietly) {
    nlohmann::json first = Run(TEN_MINUTES, true);
    ASSERT_TRUE(first.is_object());
    EXPECT_TRUE(first["stage_clear"].get<bool>());
    ASSERT_TRUE(first["time_to_clear_seconds"].is_number());
    EXPECT_LE(first["time_to_clear_seconds"].get<double>(), 600.0);
    EXPECT_EQ(first["clear_count"], 1);
    EXPECT_EQ(SocialClears(), 1);
    EXPECT_EQ(AttributionClears(), 1);
    for (const auto& o : first["objects"])
        EXPECT_EQ(o["state"], 2) << o.dump();
    // Each block paid lands with its sound, and the result banner comes in with its own.
    EXPECT_TRUE(m_Heard.Heard(SEType::Payment));
    EXPECT_TRUE(m_Heard.Heard(SEType::Clear));
    EXPECT_FALSE(m_Heard.Heard(SEType::StageReset));

    // Stand on the reset field until the stage reloads with empty progress, then clear again.
    Restart();
    bool reloaded = false;
    nlohmann::json second = Run(TEN_MINUTES, true, [&] {
        PlayerMover* player = Engine::World::Current().FindObjectOfType<PlayerMover>();
        StageResetField* reset = Engine::World::Current().FindObjectOfType<StageResetField>();
        if (player && reset && !reloaded) {
            auto* body = player->GetComponent<Engine::Rigidbody>();
            if (body)
                body->SetPosition(reset->GetTransform()->Position());
        }
        // The reload brings a new stage whose reset field nobody stands on.
        if (reset && reset->CurrentState() == StageResetField::State::StageReset)
            reloaded = true;
        return !(reloaded && reset && reset->CurrentState() != StageResetField::State::StageReset);
    });
    EXPECT_TRUE(reloaded);
    EXPECT_TRUE(m_Heard.Heard(SEType::StageReset)) << "the reset spot sounds as it fires";
    EXPECT_TRUE(second["stage_clear"].get<bool>());
    EXPECT_EQ(second["clear_count"], 2);
    EXPECT_EQ(SocialClears(), 0) << "only the very first clear is sent";
    EXPECT_EQ(AttributionClears(), 0);

    // A save with every object completed starts without a clear.
    Restart();
    nlohmann::json third = Run(300, false);
    EXPECT_EQ(third["clear_count"], 2);
    EXPECT_TRUE(third["time_to_clear_seconds"].is_null());
    EXPECT_EQ(SocialClears(), 0);
}

TEST_F(PlayThrough, QuittingMidStageRestoresEveryObjectOnTheNextStart) {
    nlohmann::json before = Run(60 * 90, true);
    ASSERT_TRUE(before.is_object());
    EXPECT_FALSE(before["stage_clear"].get<bool>());
    int progressed = 0;
    for (const auto& o : before["objects"])
        progressed += o["paid_block_num"].get<int>() > 0 || o["state"].get<int>() == 2 ? 1 : 0;
    EXPECT_GE(progressed, 2) << "the bot got somewhere in 90 s";

    Restart();
    // A few frames: through the boot scene into the stage, too short to produce anything new.
    nlohmann::json after = Run(6, false);
    ASSERT_EQ(after["objects"].size(), before["objects"].size());
    for (size_t i = 0; i < before["objects"].size(); ++i) {
        const auto& b = before["objects"][i];
        const auto& a = after["objects"][i];
        EXPECT_EQ(a["id"], b["id"]);
        EXPECT_EQ(a["state"], b["state"]) << b.dump();
        EXPECT_EQ(a["paid_block_num"], b["paid_block_num"]) << b.dump();
        EXPECT_EQ(a["created_block_num"], b["created_block_num"]) << b.dump();
    }
}
