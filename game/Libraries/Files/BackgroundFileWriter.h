#pragma once
// Writes one file on a thread of its own, so that the caller never waits for the disk. Each
// submitted text is a whole snapshot of the file: a newer one replaces one still waiting, and
// snapshots reach the disk in the order they were submitted, so the file never goes back to an
// older content. Each write goes through AtomicFile unless another write function is given
// (tests stand in for the disk with one).
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Libraries::Files {

class BackgroundFileWriter {
public:
    using WriteFunction =
        std::function<bool(const std::filesystem::path& path, const std::string& text, std::string& error)>;

    // What the writer has done so far.
    struct Results {
        long long written = 0; // snapshots that reached the disk
        long long failed = 0;  // writes that failed
        bool lastOk = true;    // the latest finished write succeeded (true before any)
        std::string lastError; // the reason of the latest failure
    };

    explicit BackgroundFileWriter(std::filesystem::path path, WriteFunction write = {});
    // Writes what is still waiting, then stops the thread.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    // Hands over the next content of the file; returns at once.
    void Submit(std::string text);
    // Drops a snapshot that is still waiting (one being written finishes).
    void CancelWaiting();
    // Blocks until every snapshot handed over so far is written or has failed.
    void WaitIdle();
    Results GetResults() const;

private:
    void Run();

    const std::filesystem::path m_Path;
    const WriteFunction m_Write;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::optional<std::string> m_Waiting;
    bool m_IsWriting = false;
    bool m_IsStopping = false;
    Results m_Results;
    std::thread m_Thread;
};

} // namespace Libraries::Files
