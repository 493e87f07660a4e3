#include "engine/platform/analytics/AnalyticsOutbox.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "support/TempAssets.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// Whatever lies at the outbox or in place of its folder, the game neither waits for it nor writes
// anywhere outside the data folder.
TEST(AnalyticsOutbox, WhateverLiesAtTheOutboxIsNeverFollowedNorWaitedFor) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& analytics, const std::filesystem::path& outside)>
            plant;
    };
    const std::vector<Case> cases = {
        {"a FIFO at the file",
         [](const auto& analytics, const auto&) {
             std::filesystem::create_directories(analytics);
             ASSERT_EQ(::mkfifo((analytics / "social.jsonl").c_str(), 0600), 0);
         }},
        {"a link at the file",
         [](const auto& analytics, const auto& outside) {
             std::filesystem::create_directories(analytics);
             std::filesystem::create_symlink(outside / "victim.txt", analytics / "social.jsonl");
         }},
        {"a link in place of the folder",
         [](const auto& analytics, const auto& outside) {
             std::filesystem::create_directory_symlink(outside, analytics);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir data;
        TestSupport::TempDir elsewhere;
        elsewhere.Write("victim.txt", "untouched");
        Paths::SetPersistentDataPath(data.Path());
        c.plant(data.Path() / AnalyticsOutbox::FOLDER, elsewhere.Path());
        LogCapture log;
        AnalyticsOutbox outbox("social.jsonl");
        outbox.Append("init");
        outbox.Append("activate_app");
        AnalyticsOutbox::Flush();
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(TestSupport::ReadText(elsewhere.Path() / "victim.txt"), "untouched");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.Path()), {}), 1);
        Paths::SetPersistentDataPath({});
    }
}

TEST(AnalyticsOutbox, TheOutboxIsPrivateWhateverTheUmask) {
    TestSupport::TempDir data;
    Paths::SetPersistentDataPath(data.Path() / "fresh");
    const mode_t saved = ::umask(0);
    AnalyticsOutbox outbox("social.jsonl");
    outbox.Append("init");
    AnalyticsOutbox::Flush();
    ::umask(saved);
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(data.Path() / "fresh").permissions(), perms::owner_all);
    EXPECT_EQ(std::filesystem::status(outbox.Path().parent_path()).permissions(), perms::owner_all);
    EXPECT_EQ(std::filesystem::status(outbox.Path()).permissions(), perms::owner_read | perms::owner_write);
    Paths::SetPersistentDataPath({});
}

// However many starts append to it, the outbox keeps at most its cap in the file and as much
// again in the one older file.
TEST(AnalyticsOutbox, PastItsCapTheFileMovesAsideAndANewOneStarts) {
    TestSupport::TempDir data;
    Paths::SetPersistentDataPath(data.Path());
    AnalyticsOutbox outbox("social.jsonl");
    const std::string padding(200, 'x');
    const int lines = static_cast<int>(3 * AnalyticsOutbox::MAX_FILE_BYTES / padding.size());
    for (int i = 0; i < lines; ++i)
        outbox.Append("init", {{"n", std::to_string(i)}, {"pad", padding}});
    AnalyticsOutbox::Flush();
    const std::filesystem::path older = outbox.Path().string() + AnalyticsOutbox::OLDER_SUFFIX;
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LT(std::filesystem::file_size(outbox.Path()), AnalyticsOutbox::MAX_FILE_BYTES);
    EXPECT_LT(std::filesystem::file_size(older), AnalyticsOutbox::MAX_FILE_BYTES + 512);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outbox.Path().parent_path()), {}), 2);
    // The newest line is the file's last.
    std::ifstream in(outbox.Path());
    std::string line;
    std::string last;
    while (std::getline(in, line))
        last = line;
    EXPECT_NE(last.find("\"n\":\"" + std::to_string(lines - 1) + "\""), std::string::npos) << last;
    Paths::SetPersistentDataPath({});
}

// A run that cannot write its data folder has said so once; the outbox does not add its own errors.
TEST(AnalyticsOutbox, ADataFolderThatCannotBeWrittenIsNotTried) {
    TestSupport::TempDir data;
    data.Write("analytics", "in the way");
    Paths::SetPersistentDataPath(data.Path());
    Paths::SetPersistentDataReadOnly(true);
    LogCapture log;
    AnalyticsOutbox outbox("social.jsonl");
    outbox.Append("init");
    AnalyticsOutbox::Flush();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(TestSupport::ReadText(data.Path() / "analytics"), "in the way");
    Paths::SetPersistentDataReadOnly(false);
    Paths::SetPersistentDataPath({});
}
