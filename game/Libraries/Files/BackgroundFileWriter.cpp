/*
 * One mutex guards the waiting snapshot, the flags and the results shared by the callers and the
 * writer thread. Submitting fills a single slot and wakes the thread, which empties the slot,
 * writes without the lock, then records the outcome and signals idleness if nothing new has
 * arrived.
 */
#include "Libraries/Files/BackgroundFileWriter.h"

#include "Libraries/Files/AtomicFile.h"

namespace Libraries::Files {

BackgroundFileWriter::BackgroundFileWriter(std::filesystem::path path, WriteFunction write)
    : m_Path(std::move(path)), m_Write(write ? std::move(write) : WriteFunction(&AtomicFile::Write)) {
    m_Thread = std::thread([this] { Run(); });
}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard lock(m_Mutex);
        m_IsStopping = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
}

void BackgroundFileWriter::Submit(std::string text) {
    {
        std::lock_guard lock(m_Mutex);
        m_Waiting = std::move(text);
    }
    m_Wake.notify_one();
}

void BackgroundFileWriter::CancelWaiting() {
    std::lock_guard lock(m_Mutex);
    m_Waiting.reset();
    // During a write the thread itself signals once it finishes, so waiters are not woken early.
    if (!m_IsWriting)
        m_Idle.notify_all();
}

void BackgroundFileWriter::WaitIdle() {
    std::unique_lock lock(m_Mutex);
    m_Idle.wait(lock, [this] { return !m_Waiting && !m_IsWriting; });
}

BackgroundFileWriter::Results BackgroundFileWriter::GetResults() const {
    std::lock_guard lock(m_Mutex);
    return m_Results;
}

void BackgroundFileWriter::Run() {
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_Waiting || m_IsStopping; });
        // A stop request counts only when the slot is empty, so the last snapshot is still written
        // before the destructor's join returns.
        if (!m_Waiting)
            return; // stopping with nothing left to write
        std::string text = std::move(*m_Waiting);
        m_Waiting.reset();
        m_IsWriting = true;
        // Released for the slow part, so that Submit and GetResults do not wait for the disk.
        lock.unlock();
        std::string error;
        const bool ok = m_Write(m_Path, text, error);
        lock.lock();
        m_IsWriting = false;
        if (ok) {
            ++m_Results.written;
        } else {
            ++m_Results.failed;
            m_Results.lastError = std::move(error);
        }
        m_Results.lastOk = ok;
        if (!m_Waiting)
            m_Idle.notify_all();
    }
}

} // namespace Libraries::Files
