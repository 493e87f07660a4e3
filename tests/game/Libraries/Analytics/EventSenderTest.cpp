/*
 * Checks that one SendLevelClear call reports a cleared level to two services, each under its own
 * event name and parameters. The sender first asks whether both are ready; if either is not, it
 * returns false, logs one error and sends to neither. The tests bring the clients up, make the
 * call and read the lines left in each client's outbox. Level and score travel as decimal text,
 * and the score goes to attribution alone.
 */
#include "Libraries/Analytics/EventSender.h"
#include "Libraries/Analytics/AttributionEventSender.h"
#include "Libraries/Analytics/SocialEventSender.h"
#include "engine/core/Log.h"
#include "support/AnalyticsSandbox.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;
using Libraries::Analytics::EventSender;
using TestSupport::AnalyticsSandbox;

namespace {

// Brings the services up the way the boot scene does, minus the scene.
class EventSenderTest : public TestSupport::WorldTest {
protected:
    // The social client answers Init during a frame, so without the frame at the end the sender
    // would not be ready yet.
    void StartServices() {
        AttributionClient::Instance().Start();
        SocialClient::Instance().Init(nullptr, nullptr);
        Frame();
    }
    // Filters by name because an outbox can also hold startup events, such as the social client's
    // init. The parameters are dumped to text so that a test can compare them as one string.
    static std::vector<std::string> LevelEvents(const AnalyticsOutbox& outbox, const std::string& name) {
        std::vector<std::string> found;
        for (const auto& line : AnalyticsSandbox::Lines(outbox))
            if (line["event"] == name)
                found.push_back(line["params"].dump());
        return found;
    }

    AnalyticsSandbox m_Sandbox;
};

} // namespace

TEST_F(EventSenderTest, FirstClearGoesToTheSocialServiceThenToAttribution) {
    StartServices();
    ASSERT_TRUE(EventSender::Instance().IsReady());
    // The capture starts after the services are up, so the Info lines gathered below belong to the
    // send.
    LogCapture log;
    EXPECT_TRUE(EventSender::Instance().SendLevelClear(0, 0));

    // Startup has already left lines in this outbox, so the checks look at the last one.
    auto social = AnalyticsSandbox::Lines(SocialClient::Instance().Outbox());
    ASSERT_FALSE(social.empty());
    EXPECT_EQ(social.back()["event"], "fb_mobile_level_achieved");
    EXPECT_EQ(social.back()["params"].dump(), R"({"fb_level":"0"})") << "the score is not sent";
    EXPECT_FALSE(social.back().contains("value")) << "no value to sum";

    auto attribution = AnalyticsSandbox::Lines(AttributionClient::Instance().Outbox());
    ASSERT_FALSE(attribution.empty());
    EXPECT_EQ(attribution.back()["event"], "af_level_achieved");
    EXPECT_EQ(attribution.back()["params"].dump(), R"({"af_level":"0","af_score":"0"})");

    // The senders' own lines show the order of the two sends within the call.
    std::vector<std::string> sends;
    for (const LogLine& line : log.Lines())
        if (line.level == LogLevel::Info)
            sends.push_back(line.text);
    EXPECT_EQ(sends, (std::vector<std::string>{"SocialClient.LogAppEvent(fb_mobile_level_achieved)",
                                               "AttributionClient.SendEvent(af_level_achieved)"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(EventSenderTest, LevelAndScoreAreSentAsDecimalText) {
    StartServices();
    // A negative score passes through unchanged: -3 becomes the text "-3".
    EXPECT_TRUE(EventSender::Instance().SendLevelClear(12, -3));
    EXPECT_EQ(LevelEvents(SocialClient::Instance().Outbox(), "fb_mobile_level_achieved"),
              std::vector<std::string>{R"({"fb_level":"12"})"});
    EXPECT_EQ(LevelEvents(AttributionClient::Instance().Outbox(), "af_level_achieved"),
              std::vector<std::string>{R"({"af_level":"12","af_score":"-3"})"});
}

TEST_F(EventSenderTest, OneServiceNotReadySendsNothingAnywhere) {
    struct Case {
        const char* name;
        // Null leaves the settings of that row as they are.
        const char* override;
        bool startSocial;
    };
    // In each row exactly one of the two services is not ready, so a sender that asked just one of
    // them would fail at least one row.
    const Case cases[] = {
        {"attribution stopped", "attribution.stopped=true", true},
        {"social failed to initialise", "social.initializes=false", true},
        {"social not initialised yet", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Sandbox.Restart();
        if (c.override) {
            ASSERT_TRUE(AnalyticsSettings::AddOverride(c.override));
        }
        // The override is in place before the clients come up, because the outcome of Start and
        // Init depends on it.
        AttributionClient::Instance().Start();
        if (c.startSocial)
            SocialClient::Instance().Init(nullptr, nullptr);
        Frame();
        EXPECT_FALSE(EventSender::Instance().IsReady());
        // Captured from here on, so the count of one error covers the send and not the startup.
        LogCapture log;
        EXPECT_FALSE(EventSender::Instance().SendLevelClear(0, 0));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Faild to SendLevelClear(), Not ready to send an event."));
        EXPECT_TRUE(LevelEvents(SocialClient::Instance().Outbox(), "fb_mobile_level_achieved").empty());
        EXPECT_TRUE(LevelEvents(AttributionClient::Instance().Outbox(), "af_level_achieved").empty());
    }
}

TEST_F(EventSenderTest, EachSenderReadsItsOwnService) {
    // The two senders are asked separately: social needs an answered Init, while attribution is
    // ready here although Start was not called.
    Libraries::Analytics::SocialEventSender social;
    Libraries::Analytics::AttributionEventSender attribution;
    EXPECT_FALSE(social.IsReady());
    EXPECT_TRUE(attribution.IsReady()) << "attribution is ready while not stopped";
    SocialClient::Instance().Init(nullptr, nullptr);
    Frame();
    EXPECT_TRUE(social.IsReady());

    AnalyticsSettings::AddOverride("attribution.stopped=true");
    // The reset makes the next use build a client under the new setting. The sender made earlier
    // then answers for that new client.
    AttributionClient::ResetInstance();
    EXPECT_FALSE(attribution.IsReady());
}
