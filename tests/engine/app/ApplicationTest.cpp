// The loop on its own, as a program without a window runs it.
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>
#include <type_traits>

using namespace Engine;

// Only the loop raises it; everyone else may only connect.
static_assert(!Raisable<std::remove_reference_t<decltype(Application::OnLeaveForegroundAction())>>);

TEST(Application, LoadsItsScenesAndRunsHeadlessWhenNoWindowedRunnerIsInstalled) {
    TestSupport::TempAssets assets;
    TestSupport::TempDir data;
    assets.Write("Scenes/Empty.json", R"({"name": "Empty", "objects": [{"name": "A"}]})");
    ApplicationOptions options;
    options.headless = false; // asks for a window
    // The frame count ends the loop by itself, so Run returns here, and the report must show the
    // same number.
    options.frames = 3;
    options.dataDir = data.Path().string();
    Application app(options);
    // The second list supplies the name the scene runs under: the report says EmptyScene although
    // the document calls itself Empty.
    app.SetBuildScenes({"Scenes/Empty"}, {"EmptyScene"});
    int leaving = 0;
    const Connection leavingConnection = Application::OnLeaveForegroundAction().Connect([&] { ++leaving; });
    LogCapture log;
    // Falling back costs one logged error but not the run, so the exit status is still 0.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(leaving, 1) << "the end of a run tells that the player may be leaving";
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no windowed runner; running headless instead"));
    // The fallback shows in the application's options, so code that asks after Run sees the mode
    // that was really used.
    EXPECT_TRUE(app.Options().headless);
    const nlohmann::json report = app.BuildReport();
    EXPECT_EQ(report["frames"], 3);
    EXPECT_EQ(report["scene"], "EmptyScene") << "the loop's world loads scene documents";
    EXPECT_FALSE(report.contains("windowed"));
    ASSERT_NE(app.GetWorld().ActiveScene(), nullptr);
    EXPECT_NE(app.GetWorld().ActiveScene()->Find("A"), nullptr);
}
