#pragma once
// The folder where player data lives: --data-dir, else $XDG_DATA_HOME/<app>, else
// ~/.local/share/<app>; with neither HOME nor XDG_DATA_HOME set there is none (empty).
#include <filesystem>
#include <string>

namespace Engine {

class Paths {
public:
    static void SetPersistentDataPath(const std::filesystem::path& path);
    static std::filesystem::path DefaultPersistentDataPath(const std::string& appName);
    // Created on first use (private to the user).
    static const std::filesystem::path& PersistentDataPath();
    // Set by the data folder's owner when this run cannot write into it: the game plays on
    // without saving and says so.
    static void SetPersistentDataReadOnly(bool readOnly);
    static bool IsPersistentDataReadOnly();
    // The folder of the running program's executable ("." when it cannot be found).
    static std::filesystem::path ProgramFolder();
};

} // namespace Engine
