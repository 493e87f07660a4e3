/*
 * Tests a writer that passes text snapshots to a write function on another thread and keeps the
 * newest one while a write is under way. SlowDisk supplies that function and blocks each write
 * until Release grants it, so a test decides what is in progress when the next snapshot arrives.
 * WaitIdle then lets the writer catch up before the results are read.
 */
#include "Libraries/Files/BackgroundFileWriter.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

using Libraries::Files::BackgroundFileWriter;

namespace {

// A disk that holds each write until the test lets it through, and notes what reached it.
class SlowDisk {
public:
    // The function captures this, so the disk must outlive the writer; that is why each test
    // declares the disk first.
    BackgroundFileWriter::WriteFunction Function() {
        return [this](const std::filesystem::path&, const std::string& text, std::string& error) {
            std::unique_lock lock(m_Mutex);
            m_Started.push_back(text);
            m_Changed.notify_all();
            // Waiting gives up the mutex, so Release can get in. A permit granted earlier lets the
            // write pass at once.
            m_Changed.wait(lock, [this] { return m_Released > 0; });
            --m_Released;
            if (m_Fail) {
                error = "disk full";
                return false;
            }
            m_Written.push_back(text);
            return true;
        };
    }
    // Counts writes that have begun, so it returns while the write is still held.
    void WaitStarted(size_t count) {
        std::unique_lock lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Started.size() >= count; });
    }
    void Release(int writes, bool fail = false) {
        std::lock_guard lock(m_Mutex);
        m_Released += writes;
        m_Fail = fail;
        m_Changed.notify_all();
    }
    std::vector<std::string> Written() {
        std::lock_guard lock(m_Mutex);
        return m_Written;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<std::string> m_Started;
    std::vector<std::string> m_Written;
    int m_Released = 0;
    // Set by the latest Release, and applies to the writes let through until the next one.
    bool m_Fail = false;
};

} // namespace

TEST(BackgroundFileWriter, ANewerSnapshotReplacesOneStillWaitingAndOrderIsKept) {
    SlowDisk disk;
    BackgroundFileWriter writer("save.json", disk.Function());
    writer.Submit("1");
    // Without this wait "1" might still be queued when "2" arrives, and be replaced itself.
    disk.WaitStarted(1);
    // While "1" is on its way to the disk the caller goes on: "2" waits, "3" replaces it.
    writer.Submit("2");
    writer.Submit("3");
    // Two permits are enough because "2" does not reach the disk; a third write would block
    // WaitIdle.
    disk.Release(2);
    writer.WaitIdle();
    EXPECT_EQ(disk.Written(), (std::vector<std::string>{"1", "3"}));
    const BackgroundFileWriter::Results results = writer.GetResults();
    EXPECT_EQ(results.written, 2);
    EXPECT_EQ(results.failed, 0);
    EXPECT_TRUE(results.lastOk);
}

TEST(BackgroundFileWriter, FailuresAreCountedWithTheirReasonAndTheNextSuccessClearsThem) {
    SlowDisk disk;
    BackgroundFileWriter writer("save.json", disk.Function());
    writer.Submit("a");
    disk.Release(1, true);
    writer.WaitIdle();
    BackgroundFileWriter::Results results = writer.GetResults();
    EXPECT_EQ(results.failed, 1);
    EXPECT_FALSE(results.lastOk);
    EXPECT_EQ(results.lastError, "disk full");
    writer.Submit("b");
    disk.Release(1);
    writer.WaitIdle();
    results = writer.GetResults();
    EXPECT_TRUE(results.lastOk);
    EXPECT_EQ(results.written, 1);
    EXPECT_EQ(disk.Written(), std::vector<std::string>{"b"});
}

TEST(BackgroundFileWriter, StoppingWritesWhatStillWaits) {
    SlowDisk disk;
    // Granted in advance, because the writer's destructor waits for its writes and would hang on a
    // held one.
    disk.Release(2);
    {
        BackgroundFileWriter writer("save.json", disk.Function());
        writer.Submit("first");
        writer.Submit("last");
    }
    // Thread timing decides whether "first" is written or replaced, so just the last text is
    // checked.
    ASSERT_FALSE(disk.Written().empty());
    EXPECT_EQ(disk.Written().back(), "last");
}
