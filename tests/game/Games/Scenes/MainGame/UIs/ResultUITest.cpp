/*
 * Steps the result screen through its fade-in and fade-out and checks alpha, state, particle
 * bursts, chosen pictures, error reports and the summary line. LoadResult builds the screen from
 * JSON, Init hides it, StartUI shows it, and from then on each call of Update advances the clock
 * and runs ManagedUpdate once. The fade lasts one second and a step a quarter of that, so alpha
 * moves by 0.25 per update.
 */
#include "Games/Scenes/MainGame/UIs/ResultUI.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/Games/Scenes/MainGame/UIs/UiSceneTest.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <vector>

using Engine::ParticleSystem;
using Games::Scenes::MainGame::UIs::ResultUI;

namespace {

// A quarter is exact in binary, so four steps add up to exactly one second and the fade ends on a
// known update.
constexpr float STEP = 0.25f;
// Spark is a child of Burst1 and is not listed in m_ClearParticles, so looping over these paths
// also checks that playing and clearing reach the children.
const char* const BURSTS[] = {"Canvas/Result/Burst1", "Canvas/Result/Burst1/Spark", "Canvas/Result/Burst2"};

class ResultUITest : public ScreensTest::UiSceneTest {
protected:
    // The result screen with a 1 s fade, authored at alpha 0.4; two bursts (the first with a
    // child) that emit for half a second and whose particles live ten.
    void LoadResult(const std::string& resultSprites = R"(["Win", "Lose"])") {
        // Written before the objects load, because WriteAsset takes effect only for later loads.
        WriteAsset("Params/TestResultUIParam.json",
                   R"({"type": "ResultUIParam", "m_FadeDuration": 1, "m_WaitButtonDisplayDuration": 3})");
        // Builds one particle system as JSON; its children text may itself come from this lambda,
        // as Spark's does. With an emission rate of 0 and no play on awake, particles come only
        // from the burst at time 0, so the counts are exactly 10, 5 and 7. Doubled braces are
        // literal braces to fmt.
        auto burst = [](const char* name, int count, const std::string& children) {
            return fmt::format(R"({{"name": "{}", "components": [{{"type": "ParticleSystem",
                "m_Duration": 0.5, "m_PlayOnAwake": false, "m_StartLifetime": [10, 10], "m_EmissionRate": 0,
                "m_Bursts": [{{"m_Time": 0, "m_Count": {}}}]}}], "children": [{}]}})",
                               name, count, children);
        };
        // resultSprites is pasted in as raw JSON, which lets a test pass a list that is too short.
        // The pictures are authored with names found in neither sprite list, so a test can tell a
        // set picture from an untouched one.
        ASSERT_TRUE(LoadObjects({R"({"name": "Canvas", "transform": {"type": "RectTransform"},
            "components": [{"type": "Canvas"}], "children": [
                {"name": "Manager", "components": [{"type": "ButtonManager"}]},
                {"name": "Result", )" +
                                 std::string(STRETCH) + R"(, "components": [
                    {"type": "CanvasGroup", "m_Alpha": 0.4},
                    {"type": "ResultUI", "m_ResultUIParam": "Params/TestResultUIParam",
                     "m_CanvasGroup": "Canvas/Result", "m_Image": "Canvas/Result/Banner",
                     "m_ResultSprites": )" +
                                 resultSprites + R"(, "m_Button": "Canvas/Result/Next",
                     "m_ButtonTextImage": "Canvas/Result/Next/Caption",
                     "m_ButtonTextSprites": ["WinCaption", "LoseCaption"],
                     "m_ClearParticles": ["Canvas/Result/Burst1", "Canvas/Result/Burst2"]}],
                 "children": [
                    {"name": "Banner", )" +
                                 Box(60, 700, 600, 188) + R"(,
                     "components": [{"type": "Image", "m_Sprite": "Authored"}]},
                    {"name": "Next", )" +
                                 Box(180, 200, 360, 120) + R"(,
                     "components": [{"type": "Image"}, {"type": "ButtonController"}],
                     "children": [{"name": "Caption", "transform": {"type": "RectTransform"},
                                   "components": [{"type": "Image", "m_Sprite": "AuthoredCaption"}]}]},
                    )" + burst("Burst1", 10, burst("Spark", 5, "")) +
                                 "," + burst("Burst2", 7, "") + "]}]}"}));
        Frame(STEP);
    }
    ResultUI& Result() { return Get<ResultUI>("Canvas/Result"); }
    Engine::UI::CanvasGroup& Group() { return Get<Engine::UI::CanvasGroup>("Canvas/Result"); }
    ParticleSystem& Burst(const char* path) { return Get<ParticleSystem>(path); }
    bool ScreenShown() { return Object("Canvas/Result")->ActiveSelf(); }
    bool NextShown() { return Object("Canvas/Result/Next")->ActiveSelf(); }
    float Update() {
        // The clock must advance before ManagedUpdate, or the update would see no time pass.
        Frame(STEP);
        Result().ManagedUpdate();
        return Group().Alpha();
    }
};

TEST_F(ResultUITest, InitEmptiesTheBurstsAndHidesTheScreenAndItsButton) {
    LoadResult();
    Burst("Canvas/Result/Burst1").Play(true);
    Burst("Canvas/Result/Burst2").Play(true);
    Frame(STEP);
    // Only Burst1 was told to play, so Spark's five particles prove that Play(true) includes
    // children, and that Init has something to clear.
    ASSERT_EQ(Burst("Canvas/Result/Burst1/Spark").ParticleCount(), 5);

    Result().Init();
    for (const char* path : BURSTS) {
        EXPECT_EQ(Burst(path).ParticleCount(), 0) << path;
        EXPECT_FALSE(Burst(path).IsEmitting()) << path;
    }
    EXPECT_FALSE(ScreenShown());
    EXPECT_FALSE(NextShown());

    // 0.4 is the authored alpha: neither Init nor an update in state None writes the group.
    EXPECT_FLOAT_EQ(Update(), 0.4f) << "an update before StartUI does nothing";
    EXPECT_EQ(Result().CurrState(), ResultUI::State::None);
    EXPECT_FALSE(ScreenShown());
    EXPECT_FALSE(Burst("Canvas/Result/Burst1").IsPlaying());
}

TEST_F(ResultUITest, TheBannerFadesInWithTheBurstsThenOutAndTheScreenIdles) {
    LoadResult();
    Result().Init();
    Result().StartUI();
    EXPECT_TRUE(ScreenShown());
    EXPECT_FALSE(NextShown());
    EXPECT_FLOAT_EQ(Group().Alpha(), 0.4f) << "StartUI leaves the alpha to the first update";
    EXPECT_FALSE(Burst("Canvas/Result/Burst1").IsPlaying());

    // The first update only starts the count, so alpha is 0 although a quarter second has just
    // passed. Updates one to five give 0, 0.25, 0.5, 0.75 and 1, and the fade-out takes four more,
    // nine in all.
    EXPECT_FLOAT_EQ(Update(), 0.0f);
    for (const char* path : BURSTS)
        EXPECT_TRUE(Burst(path).IsEmitting()) << path << " plays at the start of the fade-in";
    EXPECT_FLOAT_EQ(Update(), 0.25f);
    EXPECT_FLOAT_EQ(Update(), 0.5f);
    EXPECT_FLOAT_EQ(Update(), 0.75f);
    EXPECT_FLOAT_EQ(Update(), 1.0f);
    EXPECT_EQ(Result().CurrState(), ResultUI::State::FadeOut) << "entered in the same update";
    EXPECT_FLOAT_EQ(Update(), 0.75f) << "the fade-out counts from the update that reached 1";
    EXPECT_FLOAT_EQ(Update(), 0.5f);
    EXPECT_FLOAT_EQ(Update(), 0.25f);
    EXPECT_FLOAT_EQ(Update(), 0.0f);
    EXPECT_EQ(Result().CurrState(), ResultUI::State::None);

    // A value that no fade step produces, so that a write by the idle screen would show.
    Group().SetAlpha(0.2f);
    EXPECT_FLOAT_EQ(Update(), 0.2f) << "idle: nothing is written";
    EXPECT_TRUE(ScreenShown()) << "the screen stays active at alpha 0";
    EXPECT_FALSE(NextShown());
    EXPECT_FALSE(Result().IsEnd());
    // The particles live ten seconds and only about two and a half have passed, so both bursts
    // still hold their full counts.
    EXPECT_EQ(Burst("Canvas/Result/Burst1").ParticleCount(), 10) << "the fade-out does not stop the bursts";
    EXPECT_EQ(Burst("Canvas/Result/Burst2").ParticleCount(), 7);
}

TEST_F(ResultUITest, EachStartPlaysTheBurstsAgainFromTheAlphaLeftBefore) {
    LoadResult();
    Result().Init();
    Result().StartUI();
    // Nine updates are one whole run: five up to alpha 1 and four back down to 0.
    for (int i = 0; i < 9; ++i)
        Update();
    ASSERT_EQ(Result().CurrState(), ResultUI::State::None);
    // Needed for the check below to mean anything: emission seen after the second StartUI can then
    // only come from a new Play.
    ASSERT_FALSE(Burst("Canvas/Result/Burst2").IsEmitting()) << "its half second of emission is over";

    Result().StartUI();
    // This is the 0 that the last fade-out left, not the authored 0.4, as StartUI does not write
    // alpha.
    EXPECT_FLOAT_EQ(Group().Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(Update(), 0.0f);
    for (const char* path : BURSTS)
        EXPECT_TRUE(Burst(path).IsEmitting()) << path;
    EXPECT_FLOAT_EQ(Update(), 0.25f);
}

TEST_F(ResultUITest, SetResultPicksTheWinOrLossPictures) {
    struct Case {
        bool isWin;
        const char* banner;
        const char* caption;
    };
    // A win takes element 0 of both sprite lists and a loss element 1.
    for (const Case& c : {Case{true, "Win", "WinCaption"}, Case{false, "Lose", "LoseCaption"}}) {
        // A new world for each case, so pictures set by the previous case cannot make this one
        // pass.
        NewWorld();
        LoadResult();
        Result().SetResult(c.isWin);
        EXPECT_EQ(Result().IsWin(), c.isWin);
        EXPECT_EQ(Get<Engine::UI::Image>("Canvas/Result/Banner").Sprite(), c.banner);
        EXPECT_EQ(Get<Engine::UI::Image>("Canvas/Result/Next/Caption").Sprite(), c.caption);
    }
}

TEST_F(ResultUITest, AMissingPictureIsReportedAndTheAuthoredOneStays) {
    // With one banner picture, a loss asks for element 1 and finds none. The caption list is
    // separate and complete, so its picture is still set.
    LoadResult(R"(["Win"])");
    Engine::LogCapture log;
    Result().SetResult(false);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "m_ResultSprites has no element [1]"));
    EXPECT_EQ(Get<Engine::UI::Image>("Canvas/Result/Banner").Sprite(), "Authored");
    EXPECT_EQ(Get<Engine::UI::Image>("Canvas/Result/Next/Caption").Sprite(), "LoseCaption");
}

TEST_F(ResultUITest, AnUnwiredScreenSaysWhatIsMissingAndStillRunsItsFadesOnTheDefaultDuration) {
    ASSERT_TRUE(LoadObjects({R"({"name": "Bare", "components": [{"type": "ResultUI"}]})"}));
    Engine::LogCapture log;
    // Update() cannot be used in this test: it reads the CanvasGroup of Canvas/Result, which does
    // not exist here, and Get would throw.
    ResultUI& result = Get<ResultUI>("Bare");
    result.Init();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "m_ResultUIParam is not set"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "m_CanvasGroup is not set"));
    result.StartUI();
    result.SetResult(true);
    // The fifth update reaches the end of the fade-in and the ninth the end of the fade-out, so
    // after eight the state is still FadeOut. This also shows that the states advance without a
    // group to write alpha to.
    for (int i = 0; i < 8; ++i) {
        Frame(STEP);
        result.ManagedUpdate();
    }
    EXPECT_EQ(result.CurrState(), ResultUI::State::FadeOut);
    Frame(STEP);
    result.ManagedUpdate();
    EXPECT_EQ(result.CurrState(), ResultUI::State::None) << "two fades of one second each";
}

} // namespace

TEST(ResultUISummaryTest, ReadsMinutesSecondsAndBlocks) {
    struct Case {
        float seconds;
        int blocks;
        const char* text;
    };
    // Seconds are cut, not rounded: 59.99 reads 0:59. 276.5 is 4 minutes and 36 seconds. Minutes
    // run on past an hour, so 3725 reads 62:05, and negative input counts as zero.
    const std::vector<Case> cases = {
        {0.0f, 0, "0:00  ·  0 blocks"},       {59.99f, 7, "0:59  ·  7 blocks"},
        {276.5f, 240, "4:36  ·  240 blocks"}, {3725.0f, 1200, "62:05  ·  1200 blocks"},
        {-3.0f, -1, "0:00  ·  0 blocks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultUI::SummaryText(c.seconds, c.blocks), c.text) << c.seconds;
}
