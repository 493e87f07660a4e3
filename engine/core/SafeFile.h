#pragma once
// The one safe way to touch a player's file in the data folder, whatever lies at its path:
// - a read opens without blocking (a FIFO or a device must not hang the game), follows no link
//   and takes only a regular file up to a size;
// - a replace writes a new temporary of its own (created exclusively, never through a link),
//   flushes it, renames it over the file and flushes the folder;
// - an append opens an existing regular file of ours without following a link or blocking;
// - files are created FILE_MODE and folders FOLDER_MODE, whatever the umask.
// Safe to call from any thread; logs nothing (callers report, naming their file).
#include <cstdint>
#include <filesystem>
#include <string>

namespace Engine {

class SafeFile {
public:
    static constexpr unsigned FILE_MODE = 0600;
    static constexpr unsigned FOLDER_MODE = 0700;

    enum class ReadResult {
        Read,       // the bytes are in hand
        Missing,    // no file: a first run
        NotOurs,    // something that is no file of ours lies there (a link, a folder, a FIFO, too large)
        Unreadable, // a file we may not or cannot read: to be left alone and never overwritten
    };
    // `reason` says why for NotOurs and Unreadable.
    static ReadResult Read(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& bytes,
                           std::string& reason);

    // Replaces the file whole: a crash at any moment leaves the old or the new content. False, with
    // the reason, when a step failed; the old file is then untouched and no temporary is left.
    static bool Replace(const std::filesystem::path& path, const std::string& bytes, std::string& error);

    // The same replace for a file written piece by piece as a run goes (a recording): the pieces
    // go to the temporary, and the file appears whole only at Commit. A writer dropped without
    // Commit removes its temporary; a killed run leaves it for RemoveLeftovers.
    class Writer {
    public:
        Writer() = default;
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        // Creates the temporary beside `path`. False, with the reason, when it cannot.
        bool Open(const std::filesystem::path& path, std::string& error);
        bool IsOpen() const { return m_Fd >= 0; }
        // False once a write has failed (the reason is kept for Commit).
        bool Append(const std::string& bytes);
        // Flushes, closes and renames the temporary over the file. False, with the reason (the
        // first failed write's included), when any step failed: the old file is then untouched.
        bool Commit(std::string& error);

    private:
        void Abandon();

        std::filesystem::path m_Path;
        std::filesystem::path m_Temp;
        int m_Fd = -1;
        std::string m_Error;
    };
    // Every temporary of `path` is "<file name>.tmp-" and a unique part, in the same folder.
    static std::string TemporaryPrefix(const std::filesystem::path& path);
    // Removes the temporaries a killed run left beside `path` (files and links, never a folder);
    // the number removed. Only for the folder's owner, while no write is running.
    static int RemoveLeftovers(const std::filesystem::path& path);

    // Appends to the file, creating it when missing; `size` is then the file's new size. Refuses a
    // link, a FIFO, a folder or anything else that is not a regular file at the path.
    static bool Append(const std::filesystem::path& path, const std::string& bytes, std::uintmax_t& size,
                       std::string& error);

    // Creates the folder and its missing parents (FOLDER_MODE). With `followLink` false a link at
    // the folder itself is refused, so that what is written there stays inside its parent. False,
    // with the reason, when it cannot be made or something else lies there.
    static bool MakeFolder(const std::filesystem::path& folder, bool followLink, std::string& error);
};

} // namespace Engine
