#include "engine/platform/analytics/AnalyticsOutbox.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "support/TempAssets.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace Engine;

// A full disk or a blocked folder: one error line for the whole run of failures, a line when it
// works again, and the events from then on reach the file.
TEST(AnalyticsOutbox, FailedWritesAreReportedOnceUntilAWriteSucceeds) {
    TestSupport::TempDir data;
    Paths::SetPersistentDataPath(data.Path());
    // A file where the outbox folder should be.
    data.Write("analytics", "in the way");
    AnalyticsOutbox outbox("test.jsonl");
    LogCapture log;
    for (int i = 0; i < 50; ++i)
        outbox.Append("event", {{"i", std::to_string(i)}});
    AnalyticsOutbox::Flush();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "analytics event 'event' could not be written"));

    std::filesystem::remove(data.Path() / "analytics");
    outbox.Append("after");
    outbox.Append("after");
    AnalyticsOutbox::Flush();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "written again"));
    std::ifstream in(outbox.Path());
    std::string line;
    int lines = 0;
    while (std::getline(in, line))
        ++lines;
    EXPECT_EQ(lines, 2);

    // A second run of failures is reported again, once.
    std::filesystem::remove_all(data.Path() / "analytics");
    data.Write("analytics", "in the way");
    for (int i = 0; i < 5; ++i)
        outbox.Append("event");
    AnalyticsOutbox::Flush();
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    Paths::SetPersistentDataPath({});
}
