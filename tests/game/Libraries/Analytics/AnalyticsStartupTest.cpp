/*
 * Drives the two startup components against the analytics clients and compares what each client
 * has put in its outbox, in order. A test makes the component, calls Startup by hand and steps a
 * frame where the service answers later: the social client is activated a frame after its request,
 * while the game analytics client finishes within the call. Overrides of the settings and the
 * platform choose the outcome, so they are set before Startup. The clients are reached through
 * shared instances, so a test that runs through several cases restarts the sandbox between them.
 */
#include "Libraries/Analytics/AnalyticsInitializer.h"
#include "Libraries/Analytics/SocialSdkInitializer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/AnalyticsSandbox.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;
using Libraries::Analytics::AnalyticsInitializer;
using Libraries::Analytics::SocialSdkInitializer;
using TestSupport::AnalyticsSandbox;

namespace {

class AnalyticsStartupTest : public TestSupport::WorldTest {
protected:
    // Each call makes its own scene object, so one test can hold two components of the same type.
    template <typename T> T* Make(const char* name) { return SceneObject::Create(name)->AddComponent<T>(); }

    AnalyticsSandbox m_Sandbox;
};

} // namespace

TEST_F(AnalyticsStartupTest, SocialStartupInitialisesThenActivatesAndSurvivesLoads) {
    auto* init = Make<SocialSdkInitializer>("SocialSdk");
    init->Startup();
    // The persistent scene is what carries the object through scene loads; no load is made here.
    EXPECT_TRUE(init->GetSceneObject()->GetScene()->IsPersistent());
    // Just the request is recorded so far: the answer comes during the next frame, and activation
    // waits for it.
    EXPECT_EQ(AnalyticsSandbox::Events(SocialClient::Instance().Outbox()), std::vector<std::string>{"init"});
    Frame();
    EXPECT_TRUE(SocialClient::Instance().IsInitialized());
    EXPECT_EQ(AnalyticsSandbox::Events(SocialClient::Instance().Outbox()),
              (std::vector<std::string>{"init", "activate_app"}));

    // Already initialised (a second start in the same run): activated at once, no new init.
    auto* again = Make<SocialSdkInitializer>("SocialSdk2");
    again->Startup();
    EXPECT_EQ(AnalyticsSandbox::Events(SocialClient::Instance().Outbox()),
              (std::vector<std::string>{"init", "activate_app", "activate_app"}));
}

TEST_F(AnalyticsStartupTest, SocialStartupThatFailsIsLoggedAndNotActivated) {
    AnalyticsSettings::AddOverride("social.initializes=false");
    Make<SocialSdkInitializer>("SocialSdk")->Startup();
    // The capture begins after Startup, so it holds what the failed answer logs during the frame.
    LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Failed to Initialize the social-network SDK"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "no activation is tried";
    EXPECT_EQ(AnalyticsSandbox::Events(SocialClient::Instance().Outbox()), std::vector<std::string>{"init"});
}

TEST_F(AnalyticsStartupTest, CoveredGameStandsStillUntilShownAgain) {
    Make<SocialSdkInitializer>("SocialSdk")->Startup();
    Frame();
    const double before = Time::TimeSinceStart();
    SocialClient::Instance().NotifyGameVisibility(false);
    // A covered game gets time scale 0, so frames go on running while scaled time does not move.
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Frames(30);
    EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), before) << "scaled time stands still";
    SocialClient::Instance().NotifyGameVisibility(true);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    Frames(30);
    // Thirty frames add up to 0.5 s, so a test frame lasts 1/60 s; the tolerance takes up the
    // rounding of the summed steps.
    EXPECT_NEAR(Time::TimeSinceStart() - before, 0.5, 1e-4);
}

TEST_F(AnalyticsStartupTest, GameAnalyticsStartsAtOnceAwayFromTheIPhone) {
    for (DevicePlatform::Kind kind : {DevicePlatform::Kind::Desktop, DevicePlatform::Kind::Android}) {
        // Without a restart the second platform would find the client already initialised and the
        // first platform's event in the outbox.
        m_Sandbox.Restart();
        DevicePlatform::SetOverride(kind);
        Make<AnalyticsInitializer>("Analytics")->Startup();
        EXPECT_TRUE(GameAnalyticsClient::Instance().IsInitialized());
        EXPECT_EQ(AnalyticsSandbox::Events(GameAnalyticsClient::Instance().Outbox()),
                  std::vector<std::string>{"initialize"});
    }
}

TEST_F(AnalyticsStartupTest, OnTheIPhoneEveryTrackingAnswerInitialisesAfterTheAnswer) {
    // The answer does not decide whether the client starts: a refusal gives the same three events
    // as a consent, with initialize last.
    for (const char* answer : {"notDetermined", "restricted", "denied", "authorized"}) {
        SCOPED_TRACE(answer);
        m_Sandbox.Restart();
        DevicePlatform::SetOverride(DevicePlatform::Kind::IPhone);
        AnalyticsSettings::AddOverride(std::string("gameAnalytics.trackingAnswer=") + answer);
        Make<AnalyticsInitializer>("Analytics")->Startup();
        EXPECT_TRUE(GameAnalyticsClient::Instance().IsInitialized());
        EXPECT_EQ(AnalyticsSandbox::Events(GameAnalyticsClient::Instance().Outbox()),
                  (std::vector<std::string>{"tracking_authorization_request", "tracking_authorization_answer",
                                            "initialize"}));
    }
}

TEST_F(AnalyticsStartupTest, OnTheIPhoneNothingStartsWhileThePromptWaits) {
    DevicePlatform::SetOverride(DevicePlatform::Kind::IPhone);
    // With this override the prompt stays open, so the five frames pass without an initialisation
    // until the test gives the answer itself.
    AnalyticsSettings::AddOverride("gameAnalytics.trackingAnswer=\"\"");
    auto* init = Make<AnalyticsInitializer>("Analytics");
    init->Startup();
    Frames(5);
    EXPECT_FALSE(GameAnalyticsClient::Instance().IsInitialized());
    GameAnalyticsClient::Instance().AnswerTrackingAuthorization(TrackingAuthorization::Denied);
    // The answer initialises the client within the call, with no frame in between.
    EXPECT_TRUE(GameAnalyticsClient::Instance().IsInitialized());

    // A listener destroyed while its prompt waits is forgotten.
    GameAnalyticsClient::ResetInstance();
    auto* gone = Make<AnalyticsInitializer>("Analytics2");
    gone->Startup();
    World().Destroy(gone->GetSceneObject());
    // The pending state is read after a frame, which gives the destruction time to take effect.
    Frame();
    EXPECT_FALSE(GameAnalyticsClient::Instance().IsTrackingAuthorizationPending());
}
