#pragma once
// A player's file in the data folder (the save, the settings): read once at start through a safe
// open, replaced whole with AtomicFile afterwards. What both need, in one place:
// - Read opens without blocking (a FIFO or device at the path must not hang the game), follows no
//   link and takes only a regular file of at most MAX_FILE_BYTES (or the limit the caller gives);
// - KeepAside keeps a bad file for a person to look at as numbered copies ("<file>.broken" is the
//   newest, then ".broken.1" ...), the oldest dropped past MAX_BROKEN_COPIES, never removing a
//   folder's content;
// - RemoveLeftovers removes a killed run's temporaries of the file and of its copy;
// - WriteReport turns a run of failed writes into one error and one line when writing works again.
// Logs nothing: the callers report, naming their file.
#include <cstdint>
#include <string>

namespace Libraries::Files {

class KeptFile {
public:
    static constexpr const char* BROKEN_SUFFIX = ".broken";
    static constexpr int MAX_BROKEN_COPIES = 5;
    static constexpr std::uintmax_t MAX_FILE_BYTES = 1024 * 1024;

    enum class ReadResult {
        Read,       // the text is in hand
        Missing,    // no file: a first run
        NotOurs,    // something that is no file of ours lies there (a link, a folder, too large)
        Unreadable, // a file we may not or cannot read: to be left alone and never overwritten
    };
    // `reason` says why for NotOurs and Unreadable. A file larger than `maxBytes` is NotOurs.
    static ReadResult Read(const std::string& path, std::string& text, std::string& reason,
                           std::uintmax_t maxBytes = MAX_FILE_BYTES);

    // "<path>.broken" for 0, "<path>.broken.<index>" after.
    static std::string BrokenCopyPath(const std::string& path, int index);
    // The older copies move one number up, then what lies at `path` becomes "<path>.broken". With
    // `content`, the copy is written from it instead and the file itself stays. False, with the
    // reason, when the copy could not be made (a folder in the rotation's way, say).
    static bool KeepAside(const std::string& path, const std::string* content, std::string& copy,
                          std::string& error);
    // Only for the folder's owner, before any write: the number of temporaries removed.
    static int RemoveLeftovers(const std::string& path);

    // Whether a write's outcome is worth a log line.
    class WriteReport {
    public:
        // True for the first failure of a run of them.
        bool Failed() {
            const bool first = !m_Failing;
            m_Failing = true;
            return first;
        }
        // True when this success ends a run of failures.
        bool Succeeded() {
            const bool back = m_Failing;
            m_Failing = false;
            return back;
        }
        bool IsFailing() const { return m_Failing; }

    private:
        bool m_Failing = false;
    };
};

} // namespace Libraries::Files
