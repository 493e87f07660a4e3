/*
 * Drives the attribution, social and game analytics clients against sandboxed settings and reads
 * back the JSON lines they leave in their outboxes. Settings come from an optional JSON asset with
 * overrides laid on top, and the clients act on those values, so a test sets them before it asks
 * for the client instance whose behaviour depends on them. The clients are reached through a
 * static Instance() and can be dropped with ResetInstance(). Social initialisation completes on a
 * later frame, so those tests step the world between the request and the check.
 */
#include "engine/core/Log.h"
#include "engine/platform/analytics/AnalyticsSettings.h"
#include "engine/platform/analytics/AttributionClient.h"
#include "engine/platform/analytics/GameAnalyticsClient.h"
#include "engine/platform/analytics/SocialClient.h"
#include "support/AnalyticsSandbox.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;
using TestSupport::AnalyticsSandbox;

namespace {

// The world fixture supplies Frame() and Frames(), which the social tests need to let a queued
// completion run.
class AnalyticsClientTest : public TestSupport::WorldTest {
protected:
    // GoogleTest builds a new fixture object per test, so the sandbox and its data path are set up
    // anew for every one.
    AnalyticsSandbox m_Sandbox;
};

// Turns each callback into the same string the trackingAnswer setting uses, so a test can compare
// the configured answer with the recorded one directly. A vector rather than a single value also
// exposes a second, unwanted call.
class RecordingListener : public ITrackingAuthorizationListener {
public:
    std::vector<std::string> answers;
    void TrackingNotDetermined() override { answers.push_back("notDetermined"); }
    void TrackingRestricted() override { answers.push_back("restricted"); }
    void TrackingDenied() override { answers.push_back("denied"); }
    void TrackingAuthorized() override { answers.push_back("authorized"); }
};

} // namespace

TEST_F(AnalyticsClientTest, SettingsFileSwitchesServicesAndOverridesGoOnTop) {
    TestSupport::TempAssets assets;
    assets.Write("Settings/Analytics.json", R"({"attribution": {"stopped": true, "appId": "id-1"},
                                               "social": {"initializes": false}})");
    EXPECT_TRUE(AnalyticsSettings::Current().attribution.stopped);
    EXPECT_EQ(AnalyticsSettings::Current().attribution.appId, "id-1");
    EXPECT_FALSE(AnalyticsSettings::Current().social.initializes);
    EXPECT_EQ(AnalyticsSettings::Current().gameAnalytics.trackingAnswer, "authorized") << "default kept";

    // Overrides take effect on settings that have already been read. The file says stopped is
    // true, this says false, and the next Current() returns false without a Reset().
    ASSERT_TRUE(AnalyticsSettings::AddOverride("attribution.stopped=false"));
    ASSERT_TRUE(AnalyticsSettings::AddOverride("gameAnalytics.trackingAnswer=denied"));
    EXPECT_FALSE(AnalyticsSettings::Current().attribution.stopped);
    EXPECT_EQ(AnalyticsSettings::Current().gameAnalytics.trackingAnswer, "denied");
    EXPECT_FALSE(AnalyticsSettings::Current().social.initializes) << "the file's other values stay";
}

TEST_F(AnalyticsClientTest, BadSettingsAreReportedAndTheDefaultsStay) {
    struct Case {
        const char* file;
        const char* logPart;
    };
    // One case per kind of mistake: a wrong value type, an unknown key, JSON that breaks off, and
    // a root that is not an object. The third has already stated stopped as true before it breaks
    // off, yet the value must read false, so nothing from a half-read file may be applied.
    const Case cases[] = {
        {R"({"attribution": {"stopped": "yes"}})", "/attribution/stopped: expected true or false"},
        {R"({"social": {"appKey": "x"}})", "/social/appKey: no such analytics setting"},
        {R"({"attribution": {"stopped": true)", "Analytics.json"},
        {R"([1, 2])", "expected an object of analytics services"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TestSupport::TempAssets assets;
        assets.Write("Settings/Analytics.json", c.file);
        // Reset() forces the next Current() to load again. The log capture opens after it, so the
        // expected error has to come from that load and not from an earlier one.
        AnalyticsSettings::Reset();
        LogCapture log;
        EXPECT_FALSE(AnalyticsSettings::Current().attribution.stopped);
        EXPECT_TRUE(AnalyticsSettings::Current().social.initializes);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logPart));
    }
    // An assets folder without the file is reported as an error as well, and the defaults still
    // apply.
    TestSupport::TempAssets empty;
    AnalyticsSettings::Reset();
    LogCapture log;
    EXPECT_FALSE(AnalyticsSettings::Current().attribution.stopped);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Settings/Analytics is missing"));
}

// The four refusals are a missing equals sign, a key without its service, an unknown key and a
// value that is not a boolean. Each returns false and logs one error, which makes the count of 4,
// and the settings keep their defaults.
TEST_F(AnalyticsClientTest, OverridesThatNameNoSettingAreRefused) {
    LogCapture log;
    EXPECT_FALSE(AnalyticsSettings::AddOverride("attribution.stopped"));
    EXPECT_FALSE(AnalyticsSettings::AddOverride("stopped=true"));
    EXPECT_FALSE(AnalyticsSettings::AddOverride("attribution.paused=true"));
    EXPECT_FALSE(AnalyticsSettings::AddOverride("social.initializes=maybe"));
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_FALSE(AnalyticsSettings::Current().attribution.stopped);
    EXPECT_TRUE(AnalyticsSettings::Current().social.initializes);
}

TEST_F(AnalyticsClientTest, AttributionSendsEventsUnlessStopped) {
    AttributionClient& client = AttributionClient::Instance();
    EXPECT_FALSE(client.IsStopped());
    client.Start();
    // The repeated call must leave no trace: the outbox then holds one start and one level event,
    // two lines and not three.
    client.Start();
    client.SendEvent("af_level_achieved", {{"af_level", "3"}, {"af_score", "7"}});
    auto lines = AnalyticsSandbox::Lines(client.Outbox());
    ASSERT_EQ(lines.size(), 2u) << "one start however often it is asked";
    EXPECT_EQ(lines[0]["event"], "start");
    EXPECT_EQ(lines[1]["event"], "af_level_achieved");
    EXPECT_EQ(lines[1]["params"], nlohmann::ordered_json({{"af_level", "3"}, {"af_score", "7"}}));
    EXPECT_EQ(client.Outbox().Path(), m_Sandbox.DataPath() / "analytics" / "attribution.jsonl");

    AnalyticsSettings::AddOverride("attribution.stopped=true");
    // The client already exists, so it is dropped after the override is added. The next Instance()
    // call then yields a client that reports itself stopped, and the test continues with that new
    // reference.
    AttributionClient::ResetInstance();
    AttributionClient& stopped = AttributionClient::Instance();
    EXPECT_TRUE(stopped.IsStopped());
    stopped.Start();
    stopped.SendEvent("af_level_achieved", {{"af_level", "4"}});
    EXPECT_FALSE(stopped.IsStarted());
    // The two lines are those of the first client. The outbox file outlives the reset, so an
    // unchanged count proves that neither Start() nor SendEvent() added anything.
    EXPECT_EQ(AnalyticsSandbox::Lines(stopped.Outbox()).size(), 2u) << "a stopped service sends nothing";
}

TEST_F(AnalyticsClientTest, SocialInitialisationCompletesOnTheNextFrame) {
    SocialClient& client = SocialClient::Instance();
    int completions = 0;
    bool initializedAtCompletion = false;
    client.Init(
        [&] {
            ++completions;
            // Records the state as the callback sees it. Game code may log events from inside its
            // completion, so the client has to count as initialised before it makes the call, not
            // after.
            initializedAtCompletion = client.IsInitialized();
        },
        nullptr);
    // Init() returns with the work still pending. A caller that logs events straight after it
    // would find the service not yet initialised.
    EXPECT_FALSE(client.IsInitialized());
    EXPECT_TRUE(client.IsInitializing());
    EXPECT_EQ(completions, 0);
    Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(initializedAtCompletion);
    client.ActivateApp();
    client.LogAppEvent("fb_mobile_level_achieved", 2.5f, {{"fb_level", "1"}});
    client.LogAppEvent("fb_mobile_level_achieved", std::nullopt, {{"fb_level", "2"}});
    auto lines = AnalyticsSandbox::Lines(client.Outbox());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "init");
    EXPECT_EQ(lines[1]["event"], "activate_app");
    EXPECT_EQ(lines[2]["params"], nlohmann::ordered_json({{"fb_level", "1"}}));
    // 2.5 has an exact binary form, so the float passed in and the double read from the JSON are
    // equal without a tolerance.
    EXPECT_DOUBLE_EQ(lines[2]["value"].get<double>(), 2.5);
    // An event logged without a value leaves the key out altogether; it is not written as null or
    // 0.
    EXPECT_FALSE(lines[3].contains("value"));
    // No frame has run since the event was logged, so the current frame count is still the one
    // stamped on the line.
    EXPECT_EQ(lines[3]["frame"].get<int>(), Time::FrameCount());
}

TEST_F(AnalyticsClientTest, SocialInitialisationThatFailsLeavesTheServiceClosed) {
    AnalyticsSettings::AddOverride("social.initializes=false");
    SocialClient& client = SocialClient::Instance();
    int completions = 0;
    client.Init([&] { ++completions; }, nullptr);
    // Three frames rather than one, to show that the completion is not repeated or retried on
    // later frames.
    Frames(3);
    EXPECT_EQ(completions, 1) << "the completion reports the failure too";
    EXPECT_FALSE(client.IsInitialized());
    EXPECT_FALSE(client.IsInitializing());
    LogCapture log;
    client.ActivateApp();
    client.LogAppEvent("fb_mobile_level_achieved", std::nullopt, {{"fb_level", "0"}});
    // One error for each of the two calls on a service that did not open. Neither reaches the
    // outbox, which keeps just the init line written when initialisation was requested.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(AnalyticsSandbox::Events(client.Outbox()), std::vector<std::string>{"init"});
}

TEST_F(AnalyticsClientTest, SocialVisibilityGoesToTheLatestCallback) {
    SocialClient& client = SocialClient::Instance();
    std::vector<bool> shown;
    client.NotifyGameVisibility(false); // no callback yet: nothing happens
    // A null completion is accepted here. The visibility change sent before this call is not
    // replayed to the new callback, so the recorded list starts with the false that follows.
    client.Init(nullptr, [&](bool isShown) { shown.push_back(isShown); });
    client.NotifyGameVisibility(false);
    client.NotifyGameVisibility(true);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

// The queued completion refers to a client that has been dropped by the time the frame runs, and
// it captures a local of its caller. It must therefore be discarded with the old instance, and the
// new instance starts uninitialised.
TEST_F(AnalyticsClientTest, SocialCompletionQueuedBeforeAResetIsDropped) {
    int completions = 0;
    SocialClient::Instance().Init([&] { ++completions; }, nullptr);
    SocialClient::ResetInstance();
    Frame();
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(SocialClient::Instance().IsInitialized());
}

TEST_F(AnalyticsClientTest, TrackingAnswerFromTheSettingsReachesItsListenerMethod) {
    for (const char* answer : {"notDetermined", "restricted", "denied", "authorized"}) {
        SCOPED_TRACE(answer);
        // The outbox has to start empty for each answer, because the check below expects exactly
        // the request and answer lines of the current pass.
        m_Sandbox.Restart();
        AnalyticsSettings::AddOverride(std::string("gameAnalytics.trackingAnswer=") + answer);
        RecordingListener listener;
        // No frame is stepped afterwards: with an answer configured, the listener is called before
        // the request returns and nothing stays pending.
        GameAnalyticsClient::Instance().RequestTrackingAuthorization(&listener);
        EXPECT_EQ(listener.answers, std::vector<std::string>{answer});
        EXPECT_FALSE(GameAnalyticsClient::Instance().IsTrackingAuthorizationPending());
        auto lines = AnalyticsSandbox::Lines(GameAnalyticsClient::Instance().Outbox());
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]["event"], "tracking_authorization_request");
        EXPECT_EQ(lines[1]["event"], "tracking_authorization_answer");
        EXPECT_EQ(lines[1]["params"]["answer"], answer);
        EXPECT_FALSE(GameAnalyticsClient::Instance().IsInitialized())
            << "initialising is the listener's call";
    }
}

TEST_F(AnalyticsClientTest, TrackingPromptWithoutAnAnswerWaitsForTheUser) {
    AnalyticsSettings::AddOverride("gameAnalytics.trackingAnswer=\"\"");
    GameAnalyticsClient& client = GameAnalyticsClient::Instance();
    RecordingListener listener;
    client.RequestTrackingAuthorization(&listener);
    // With this setting the request is written but not answered. It stays pending, and the
    // listener hears nothing until AnswerTrackingAuthorization() is called.
    EXPECT_TRUE(client.IsTrackingAuthorizationPending());
    EXPECT_TRUE(listener.answers.empty());
    client.AnswerTrackingAuthorization(TrackingAuthorization::Restricted);
    EXPECT_EQ(listener.answers, std::vector<std::string>{"restricted"});

    RecordingListener gone;
    client.RequestTrackingAuthorization(&gone);
    // A listener that goes away during the prompt has to be removed first. The answer that follows
    // then reaches nobody and is logged as one error.
    client.RemoveListener(&gone);
    LogCapture log;
    client.AnswerTrackingAuthorization(TrackingAuthorization::Authorized);
    EXPECT_TRUE(gone.answers.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(AnalyticsClientTest, GameAnalyticsInitialisesOnce) {
    GameAnalyticsClient& client = GameAnalyticsClient::Instance();
    EXPECT_FALSE(client.IsInitialized());
    client.Initialize();
    // The second call is ignored, so the outbox shows a single initialize event.
    client.Initialize();
    EXPECT_TRUE(client.IsInitialized());
    EXPECT_EQ(AnalyticsSandbox::Events(client.Outbox()), std::vector<std::string>{"initialize"});
}
