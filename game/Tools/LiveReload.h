#pragma once
// --watch (always on in Debug builds): while the game runs, the files of the loaded tuning assets
// and the object table are looked at about every half second. A saved tuning asset is read again
// into the live asset and every component's edit callback runs; a saved object table goes to the
// live stage objects (need, production, limits) and their states are tested again. A broken file
// is reported and the values in use stay. An edited scene or template is read again at the next
// scene reload: F5, or the debug menu's reload button.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace Tools {

class LiveReload {
public:
    static constexpr double POLL_SECONDS = 0.5;
    static constexpr const char* TABLE_PATH = "Resources/DataTable/ObjectTable";
    static constexpr const char* RELOAD_KEY = "F5";

    // Looks at the files when half a second has passed since the last look.
    void Poll();
    // Looks now.
    void PollNow();
    // Reloads the running scene from its files; the progress comes back from the save.
    static void ReloadScene();

    // Applies the object table's file to the running game; false when it is broken.
    static bool ApplyTable();
    // Applies one tuning asset's file; false when it is broken.
    static bool ApplyAsset(const std::string& assetPath);

private:
    struct Seen {
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
    };
    // True when the file changed since the last look (the first look only notes it).
    bool Changed(const std::string& key, const std::filesystem::path& file);
    void LookAtFolder(const std::string& folder);

    std::map<std::string, Seen> m_Seen;
    std::chrono::steady_clock::time_point m_NextPoll{};
    bool m_Announced = false;
};

} // namespace Tools
