/*
 * Turns analytics events into JSON lines and appends them to files on one background thread shared
 * by all outboxes. Append builds the line and its full path on the caller's thread and queues
 * both; the writer takes them in order, appends them and moves a full file aside. Messages travel
 * the other way: the writer stores reports, and the next Append or Flush logs them on its own
 * thread. One mutex guards the queue, the reports and the flags, and is released during file work.
 */
#include "engine/platform/analytics/AnalyticsOutbox.h"

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fmt/format.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace Engine {

// Whether an outbox's writes are failing: a run of failures is reported once.
struct AnalyticsOutbox::Failing {
    // Read and written only by the writer thread; each queued line shares ownership, so it
    // outlives an outbox destroyed before its lines are written.
    bool isFailing = false;
};

namespace {

struct Report {
    LogLevel level;
    std::string text;
};

// The one thread that writes every outbox, in the order the lines were handed over.
class OutboxWriter {
public:
    struct Line {
        std::filesystem::path path;
        std::string event;
        std::string text;
        std::shared_ptr<AnalyticsOutbox::Failing> failing;
    };

    static OutboxWriter& Instance() {
        static OutboxWriter writer;
        return writer;
    }

    // Lines still queued are written before the thread ends, because Run returns only once the
    // queue is empty.
    ~OutboxWriter() {
        {
            std::lock_guard lock(m_Mutex);
            m_IsStopping = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Submit(Line line) {
        {
            std::lock_guard lock(m_Mutex);
            m_Waiting.push_back(std::move(line));
            // The thread starts with the first line, so a run without events has none. Checking
            // under the lock keeps two callers from both starting it.
            if (!m_Thread.joinable())
                m_Thread = std::thread([this] { Run(); });
        }
        m_Wake.notify_one();
    }

    void WaitIdle() {
        std::unique_lock lock(m_Mutex);
        // An empty queue is not enough, since the last line may have left it and still be on its
        // way to disk.
        m_Idle.wait(lock, [this] { return m_Waiting.empty() && !m_IsWriting; });
    }

    std::vector<Report> TakeReports() {
        std::lock_guard lock(m_Mutex);
        return std::exchange(m_Reports, {});
    }

private:
    void Run() {
        std::unique_lock lock(m_Mutex);
        for (;;) {
            m_Wake.wait(lock, [this] { return m_IsStopping || !m_Waiting.empty(); });
            // The wait ended with nothing queued, so the writer is stopping.
            if (m_Waiting.empty())
                return;
            Line line = std::move(m_Waiting.front());
            m_Waiting.pop_front();
            // Set under the same lock as the pop, so WaitIdle cannot see an empty queue between
            // the two.
            m_IsWriting = true;
            // Submit needs this mutex, so holding it during the write would make the frame wait
            // for the disk.
            lock.unlock();
            std::string error;
            const bool ok = Write(line, error);
            lock.lock();
            m_IsWriting = false;
            // One line per run of failures: a full disk must not flood the log.
            if (!ok && !line.failing->isFailing)
                m_Reports.push_back({LogLevel::Error,
                                     fmt::format("analytics event '{}' could not be written to {}: {}; later "
                                                 "failures are not reported until a write succeeds",
                                                 line.event, line.path.string(), error)});
            else if (ok && line.failing->isFailing)
                m_Reports.push_back(
                    {LogLevel::Info, fmt::format("analytics outbox {} written again", line.path.string())});
            // Updated after the comparison above, which needs the previous outcome: fail, fail,
            // success, success gives one error and one info report.
            line.failing->isFailing = !ok;
            if (m_Waiting.empty())
                m_Idle.notify_all();
        }
    }

    // The folder stays inside the data folder (a link there is refused) and the file is ours.
    static bool Write(const Line& line, std::string& error) {
        if (!SafeFile::MakeFolder(line.path.parent_path(), false, error))
            return false;
        std::uintmax_t size = 0;
        if (!SafeFile::Append(line.path, line.text, size, error))
            return false;
        // The line that brings the file to 65536 bytes stays in it, and the whole file is then
        // moved; rename replaces an earlier older file in one step.
        if (size >= AnalyticsOutbox::MAX_FILE_BYTES) {
            const std::string older = line.path.string() + AnalyticsOutbox::OLDER_SUFFIX;
            if (std::rename(line.path.c_str(), older.c_str()) != 0) {
                error = fmt::format("cannot move it to {}: {}", older, std::strerror(errno));
                return false;
            }
        }
        return true;
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Line> m_Waiting;
    std::vector<Report> m_Reports;
    bool m_IsWriting = false;
    bool m_IsStopping = false;
    std::thread m_Thread;
};

void LogReports() {
    // TakeReports empties the list under the lock and returns it, so logging happens with the
    // mutex free.
    for (const Report& report : OutboxWriter::Instance().TakeReports())
        report.level == LogLevel::Error ? Log::Error(report.text) : Log::Info(report.text);
}

} // namespace

AnalyticsOutbox::AnalyticsOutbox(std::string fileName)
    : m_FileName(std::move(fileName)), m_Failing(std::make_shared<Failing>()) {}

std::filesystem::path AnalyticsOutbox::Path() const {
    return Paths::PersistentDataPath() / FOLDER / m_FileName;
}

void AnalyticsOutbox::Append(const std::string& event, const std::map<std::string, std::string>& params,
                             std::optional<double> value) const {
    LogReports();
    // No data folder, or one this run cannot write: said once already, nothing to try.
    if (Paths::IsPersistentDataReadOnly())
        return;
    const std::filesystem::path& data = Paths::PersistentDataPath();
    // An empty base would turn the path below into one relative to the working directory.
    if (data.empty())
        return;
    nlohmann::ordered_json line;
    line["event"] = event;
    // Set explicitly so that an event without parameters still gets {} and not null.
    line["params"] = nlohmann::ordered_json::object();
    for (const auto& [key, text] : params)
        line["params"][key] = text;
    if (value)
        line["value"] = *value;
    line["frame"] = Time::FrameCount();
    // Indent -1 keeps the object on one line, and line breaks inside texts are escaped, for
    // example {"event":"start","params":{"level":"3"},"frame":120}. Invalid UTF-8 is replaced; the
    // default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // The path is fixed here, so a line already queued keeps its folder if the data path changes
    // later.
    OutboxWriter::Instance().Submit({data / FOLDER / m_FileName, event, text + '\n', m_Failing});
}

void AnalyticsOutbox::Flush() {
    // Waiting comes first, so that reports from the last writes are there to be logged.
    OutboxWriter::Instance().WaitIdle();
    LogReports();
}

} // namespace Engine
