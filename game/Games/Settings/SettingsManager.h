#pragma once
// Owns the player's settings for the run: reads "<persistent data>/settings.json" once, applies
// every change at once (mixer groups, vibration, graphics quality) and writes the file whole.
// The file is read and kept as the save is (Libraries::Files::KeptFile): whatever is not a
// settings record is kept aside as "settings.json.broken" (older copies numbered) and the defaults
// are used; a file that cannot be read is left alone and not written in this run.
#include "Games/Settings/GameSettings.h"
#include "Libraries/Files/KeptFile.h"
#include "Libraries/Singletons/Singleton.h"
#include "engine/core/Action.h"

#include <functional>
#include <string>

namespace Games::Settings {

class SettingsManager : public Libraries::Singletons::Singleton<SettingsManager> {
public:
    static constexpr const char* FILE_PATH = "/settings.json";
    // The mixer the game's sources play through, and the parameters of its two groups.
    static constexpr const char* MIXER_PATH = "Params/GameAudioMixer";
    static constexpr const char* SE_VOLUME = "SEVolume";
    static constexpr const char* BGM_VOLUME = "BGMVolume";

    static std::string SettingsFilePath();

    // Reads the file (missing: defaults, not written until something changes) and applies it.
    void Load();
    bool IsLoaded() const { return m_IsLoaded; }
    const GameSettings& Current() const { return m_Settings; }
    // Stores, applies and saves; nothing happens when nothing changed.
    void Set(const GameSettings& settings);
    // Pushes the current settings to the mixer, the vibration and the renderer.
    void Apply();
    // False when the file was not written (a failure is logged once until a write works again).
    bool Save();
    // False after a load that found a file it must leave alone.
    bool IsWritable() const { return !m_IsWriteBlocked; }

    // Raised after every change, with the new settings.
    Engine::Signal<const GameSettings&>& OnChangedAction() { return m_OnChangedAction; }

    // The renderer's quality tiers, when it has any: the program installs a handler that sets
    // the tier and tells whether that tier is slow on this machine (above low on a software
    // renderer); without one the settings panel hides the option and the value is only kept.
    using GraphicsQualityHandler = std::function<bool(GameSettings::GraphicsQuality)>;
    static void SetGraphicsQualityHandler(GraphicsQualityHandler handler) { Handler() = std::move(handler); }
    static bool HasGraphicsTiers() { return static_cast<bool>(Handler()); }
    // What the handler said at the last apply: the tier in use is slow here.
    bool IsGraphicsQualitySlow() const { return m_IsGraphicsQualitySlow; }

private:
    friend class Libraries::Singletons::Singleton<SettingsManager>;
    SettingsManager() = default;
    static GraphicsQualityHandler& Handler() {
        static GraphicsQualityHandler handler;
        return handler;
    }

    // Keeps a bad file aside; when that fails the file is left alone and never written.
    void KeepAside(const std::string& path, const std::string& reason);

    GameSettings m_Settings;
    bool m_IsLoaded = false;
    bool m_IsWriteBlocked = false;
    bool m_IsGraphicsQualitySlow = false;
    Libraries::Files::KeptFile::WriteReport m_WriteReport;
    Engine::Action<const GameSettings&> m_OnChangedAction;
};

} // namespace Games::Settings
