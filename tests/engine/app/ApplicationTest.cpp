// The loop on its own, as a program without a window runs it.
#include "engine/app/Application.h"
#include "engine/app/RunHost.h"
#include "engine/core/Log.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Engine;

// Only the loop raises it; everyone else may only connect.
static_assert(!Raisable<std::remove_reference_t<decltype(Application::OnLeaveForegroundAction())>>);
// OnFrame belongs to an instance, unlike the static signal above, so declval supplies one without
// constructing an Application.
static_assert(!Raisable<std::remove_reference_t<decltype(std::declval<Application&>().OnFrame())>>);
// This signal passes a report to its handlers, so the question is asked with that argument type;
// asked without it, the answer could be no merely because the argument is missing.
static_assert(
    !Raisable<std::remove_reference_t<decltype(std::declval<Application&>().OnReport())>, nlohmann::json&>);

// Asks for a window with no runner set and checks that the run falls back to headless, logs that
// once, and still runs its three frames.
TEST(Application, LoadsItsScenesAndRunsHeadlessWhenNoWindowedRunnerIsInstalled) {
    TestSupport::TempAssets assets;
    TestSupport::TempDir data;
    assets.Write("Scenes/Empty.json", R"({"name": "Empty", "objects": [{"name": "A"}]})");
    ApplicationOptions options;
    options.headless = false; // asks for a window
    options.frames = 3;
    options.dataDir = data.Path().string();
    Application app(options);
    app.SetBuildScenes({"Scenes/Empty"}, {"EmptyScene"});
    int leaving = 0;
    // The signal is static and outlives app, while the handler refers to a local of this test, so
    // it must not stay connected after the test ends.
    const Connection leavingConnection = Application::OnLeaveForegroundAction().Connect([&] { ++leaving; });
    LogCapture log;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(leaving, 1) << "the end of a run tells that the player may be leaving";
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no windowed runner; running headless instead"));
    // The fallback is written back into the options: this was false before the run.
    EXPECT_TRUE(app.Options().headless);
    const nlohmann::json report = app.BuildReport();
    EXPECT_EQ(report["frames"], 3);
    // The name comes from the second list given to SetBuildScenes; the document itself says
    // "Empty".
    EXPECT_EQ(report["scene"], "EmptyScene") << "the loop's world loads scene documents";
    EXPECT_FALSE(report.contains("windowed"));
    ASSERT_NE(app.GetWorld().ActiveScene(), nullptr);
    EXPECT_NE(app.GetWorld().ActiveScene()->Find("A"), nullptr);
}

namespace {

// A host that plays back what its platform did, frame by frame, and notes every call of the loop.
class ScriptedHost final : public RunHost {
public:
    // The log is held by reference and shared with the test's signal handlers, so that host calls
    // and handler calls land in one sequence. It must outlive the host.
    explicit ScriptedHost(std::vector<std::string>& log) : m_Log(log) {}
    std::vector<HostEvents> events; // by pump; past the end, a plain frame
    int lastShown = -1;             // the show that ends the run
    int endCode = 0;
    // Not owned; null means that this host offers no picture quality.
    GraphicsQuality* quality = nullptr;

    HostEvents PumpEvents() override {
        m_Log.push_back("pump");
        // The index moves only while scripted events remain. With three of them, pumps one to
        // three play them back and the fourth and later ones return default events.
        return m_Pumps < events.size() ? events[m_Pumps++] : HostEvents{};
    }
    ShownFrame Show() override {
        m_Log.push_back("show");
        ShownFrame shown;
        shown.shown = true;
        // Shows are counted from 1, so lastShown 1 ends the run at the first show, and -1 is never
        // reached.
        shown.last = ++m_Shows == lastShown;
        return shown;
    }
    // Ignores the time asked for, so the tests do not sleep; only the place of the call in the
    // order matters.
    void Wait(double) override { m_Log.push_back("wait"); }
    int End() override {
        m_Log.push_back("end");
        return endCode;
    }
    GraphicsQuality* Quality() override { return quality; }

private:
    std::vector<std::string>& m_Log;
    size_t m_Pumps = 0;
    int m_Shows = 0;
};

// A quality that stays at the low tier and refuses changes. The report is expected to carry the
// text from TierName.
class FixedQuality final : public GraphicsQuality {
public:
    QualityTier Tier() const override { return QualityTier::Low; }
    const char* TierName() const override { return "low"; }
    bool SetTier(QualityTier) override { return false; }
    QualityTier DetectedTier() const override { return QualityTier::Low; }
};

// The cases fill this by position, so a change in the order of the fields must be made in every
// case too.
struct LoopCase {
    const char* name;
    long long frames;               // the frame limit
    std::vector<HostEvents> events; // what the platform did before each frame
    int lastShown;                  // the show that ends the run (a screenshot), -1: none
    long long endAtFrame;           // a frame handler ends the run after this frame, -1: never
    std::vector<std::string> calls; // the loop's calls, in order
};

// Only the one flag is set, so the frame after this pump still runs.
HostEvents Leaving() {
    HostEvents e;
    e.leftForeground = true;
    return e;
}
// An idle pump is followed straight by the next pump: no frame, no show and no wait.
HostEvents Idle() {
    HostEvents e;
    e.idle = true;
    return e;
}
HostEvents Quit() {
    HostEvents e;
    e.quit = true;
    return e;
}

} // namespace

// Runs each case on a scripted host and compares the whole call sequence. In the second case the
// first pump raises "leaving" and frame 1 follows, the second pump is idle and adds only itself,
// and the third quits, so "end" comes next.
TEST(Application, OneLoopRunsEveryFrameBetweenItsHostsEventsAndShowingIt) {
    const std::vector<LoopCase> cases = {
        {"to the frame limit",
         2,
         {},
         -1,
         -1,
         {"start", "pump", "frame 1", "show", "wait", "pump", "frame 2", "show", "wait", "end"}},
        {"leaving before the frame, idle runs none, quit ends",
         -1,
         {Leaving(), Idle(), Quit()},
         -1,
         -1,
         {"start", "pump", "leaving", "frame 1", "show", "wait", "pump", "pump", "end"}},
        {"a frame handler ends the run: that frame is not shown",
         -1,
         {},
         -1,
         2,
         {"start", "pump", "frame 1", "show", "wait", "pump", "frame 2", "end"}},
        {"the host's last frame (a screenshot) ends the run without a wait",
         -1,
         {},
         1,
         -1,
         {"start", "pump", "frame 1", "show", "end"}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempAssets assets;
        TestSupport::TempDir data;
        assets.Write("Scenes/Empty.json", R"({"objects": []})");
        ApplicationOptions options;
        options.frames = c.frames;
        options.dataDir = data.Path().string();
        // Each case gets its own application, assets and call list, so frame numbers start again
        // at 1.
        Application app(options);
        app.SetBuildScenes({"Scenes/Empty"}, {"Empty"});
        std::vector<std::string> calls;
        ScriptedHost host(calls);
        host.events = c.events;
        host.lastShown = c.lastShown;
        // Any value but 0 would do: it tells the host's code apart from a plain success.
        host.endCode = 7;
        // The end of a run raises this signal too, as the first test shows. A raise that comes
        // after the host's "end" is dropped, so "leaving" in a list means one raised by the host's
        // events. The check for an empty list guards back().
        const Connection leaving = Application::OnLeaveForegroundAction().Connect([&] {
            if (calls.empty() || calls.back() != "end")
                calls.push_back("leaving");
        });
        const Connection started = app.OnStartup().Connect([&] { calls.push_back("start"); });
        const Connection frames = app.OnFrame().Connect([&] {
            // FramesRun already counts the frame being handled, so the first one is noted as
            // "frame 1".
            calls.push_back("frame " + std::to_string(app.FramesRun()));
            // With endAtFrame 2 this ends the run inside frame 2, before its show; -1 never
            // matches, as the count is at least 1 here.
            if (app.FramesRun() == c.endAtFrame)
                app.EndRun();
        });
        EXPECT_EQ(app.RunOn(host), 7) << "the host's end gives the exit code";
        EXPECT_EQ(calls, c.calls);
    }
}

// Connects two handlers each to the frame and report signals and checks that both of each pair
// took effect.
TEST(Application, EveryHandlerOfTheLoopsSignalsRunsNoneReplacesAnother) {
    TestSupport::TempAssets assets;
    TestSupport::TempDir data;
    assets.Write("Scenes/Empty.json", R"({"objects": []})");
    ApplicationOptions options;
    options.dataDir = data.Path().string();
    Application app(options);
    app.SetBuildScenes({"Scenes/Empty"}, {"Empty"});
    std::vector<std::string> calls;
    ScriptedHost host(calls);
    FixedQuality quality;
    host.quality = &quality;
    int firstFrames = 0;
    int secondFrames = 0;
    const GraphicsQuality* qualityInRun = nullptr;
    const Connection first = app.OnFrame().Connect([&] {
        ++firstFrames;
        // Read inside a frame because the quality is there only during the run; the pointer is
        // compared once the run is over.
        qualityInRun = app.Quality();
    });
    const Connection second = app.OnFrame().Connect([&] {
        // The second handler ends the run, so the first one's count would differ if ending cut a
        // frame short or if one connection had replaced the other.
        if (++secondFrames == 3)
            app.EndRun();
    });
    const Connection reportA = app.OnReport().Connect([](nlohmann::json& report) { report["a"] = 1; });
    const Connection reportB = app.OnReport().Connect([](nlohmann::json& report) { report["b"] = 2; });
    nlohmann::json atExit;
    // Copies the report, which is a reference owned by the caller, so that it can be checked after
    // the run.
    const Connection exit = app.OnExit().Connect([&](const nlohmann::json& report) { atExit = report; });
    EXPECT_EQ(app.RunOn(host), 0);
    EXPECT_EQ(firstFrames, 3) << "the handler that does not end the run runs on the last frame too";
    EXPECT_EQ(secondFrames, 3);
    EXPECT_EQ(qualityInRun, &quality) << "the host's picture quality while the run goes";
    EXPECT_EQ(app.Quality(), nullptr) << "and none once it is over";
    // value falls back to 0 when the key is missing, so a lost handler shows as a failed
    // comparison.
    EXPECT_EQ(atExit.value("a", 0), 1);
    EXPECT_EQ(atExit.value("b", 0), 2);
    EXPECT_EQ(atExit["frames"], 3);
    EXPECT_EQ(atExit["windowed"]["quality"], "low") << "a shown run reports its tier";
}

TEST(Application, KeepsItsFirstWindowedRunnerAndSaysSoOfASecond) {
    TestSupport::TempDir data;
    ApplicationOptions options;
    // A windowed run must be asked for, or the runners would have no part in the run.
    options.headless = false;
    options.dataDir = data.Path().string();
    Application app(options);
    std::string ran;
    app.SetWindowedRunner([&](Application&) {
        ran = "first";
        return 0;
    });
    // Starts after the first runner is set, so the error found belongs to the second call.
    LogCapture log;
    app.SetWindowedRunner([&](Application&) {
        ran = "second";
        return 0;
    });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "already has a windowed runner; it keeps the first"));
    EXPECT_EQ(app.Run(), 0);
    // Both runners return 0, so the exit code cannot tell them apart; only this text can.
    EXPECT_EQ(ran, "first");
}
