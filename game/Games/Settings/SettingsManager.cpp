/*
 * Loads, applies and saves the player's settings, with m_Settings as the one copy everything
 * reads. Load picks defaults or the file's values and ends in Apply; Set stores a changed record,
 * then applies, saves and notifies. m_IsWriteBlocked is decided during Load and makes Save refuse
 * for as long as it stands, while changes still take effect in memory.
 */
#include "Games/Settings/SettingsManager.h"

#include "AudioMixerExtension.h"
#include "Libraries/Devices/Vibration.h"
#include "Libraries/Files/AtomicFile.h"
#include "Libraries/Files/KeptFile.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Asset.h"

namespace Games::Settings {

using Libraries::Files::KeptFile;

std::string SettingsManager::SettingsFilePath() {
    return Engine::Paths::PersistentDataPath().string() + FILE_PATH;
}

void SettingsManager::Load() {
    const std::string path = SettingsFilePath();
    // Defaults go in first, so the cases below that get no usable text have nothing to reset, and
    // Apply still runs for them.
    m_Settings = GameSettings();
    m_IsLoaded = true;
    // A data folder that cannot be written keeps its settings file as it is; the start said so once.
    m_IsWriteBlocked = Engine::Paths::IsPersistentDataReadOnly();
    // Ours alone, as the folder's owner: a killed run's temporaries of the file and of its copy.
    if (const int removed = KeptFile::RemoveLeftovers(path); removed > 0)
        Engine::Log::Info("removed {} unfinished temporary settings file(s) beside {}", removed, path);
    std::string text;
    std::string reason;
    switch (KeptFile::Read(path, text, reason)) {
    case KeptFile::ReadResult::Missing:
        break;
    case KeptFile::ReadResult::Unreadable:
        m_IsWriteBlocked = true;
        Engine::Log::Error("settings file {} cannot be read ({}); it is left as it is and not written in "
                           "this run, using the default settings",
                           path, reason);
        break;
    case KeptFile::ReadResult::NotOurs:
        KeepAside(path, reason);
        break;
    case KeptFile::ReadResult::Read: {
        std::vector<std::string> warnings;
        if (!GameSettings::FromJson(text, m_Settings, warnings, reason)) {
            KeepAside(path, reason);
            break;
        }
        for (const std::string& w : warnings)
            Engine::Log::Warning("settings file {}: {}", path, w);
        break;
    }
    }
    Apply();
}

void SettingsManager::KeepAside(const std::string& path, const std::string& reason) {
    std::string copy;
    std::string error;
    // Once the bad file has been kept under another name, saving stays allowed. Only a failed copy
    // blocks writing, since the next Save would otherwise replace the player's file.
    if (KeptFile::KeepAside(path, nullptr, copy, error)) {
        Engine::Log::Warning("settings file {} is unusable ({}); kept as {}, using the default settings",
                             path, reason, copy);
        return;
    }
    m_IsWriteBlocked = true;
    Engine::Log::Error("settings file {} is unusable ({}) and could not be kept aside ({}); it is left as it "
                       "is and not written in this run, using the default settings",
                       path, reason, error);
}

void SettingsManager::Set(const GameSettings& settings) {
    m_IsLoaded = true;
    // A listener that calls Set again with the same values stops here, so it cannot loop.
    if (settings == m_Settings)
        return;
    // Apply and Save both read m_Settings, so it is stored first. Listeners come last and see the
    // slow flag already updated; they are told even when the save failed.
    m_Settings = settings;
    Apply();
    Save();
    m_OnChangedAction.Invoke(m_Settings);
}

bool SettingsManager::Save() {
    if (m_IsWriteBlocked)
        return false;
    const std::string path = SettingsFilePath();
    std::string error;
    if (!Libraries::Files::AtomicFile::Write(path, m_Settings.ToJson(), error)) {
        // The condition limits the log line, not the attempts: each later Save still tries to
        // write.
        if (m_WriteReport.Failed())
            Engine::Log::Error("settings file {} not written ({}); the previous file is kept, and writing is "
                               "tried again quietly with the next change",
                               path, error);
        return false;
    }
    if (m_WriteReport.Succeeded())
        Engine::Log::Info("settings file {} written again", path);
    return true;
}

void SettingsManager::Apply() {
    Libraries::Devices::Vibration::SetEnabled(m_Settings.vibration);
    if (std::shared_ptr<Engine::AudioMixer> mixer = Engine::Assets::Load<Engine::AudioMixer>(MIXER_PATH)) {
        // A switched-off group is sent 0 while its stored volume stays: music at 0.6 goes to 0
        // when off and back to 0.6 when on.
        AudioMixerExtension::SetLinearVolumeToMixerGroup(
            *mixer, SE_VOLUME, m_Settings.sound_effects ? m_Settings.sound_effects_volume : 0.0f);
        AudioMixerExtension::SetLinearVolumeToMixerGroup(*mixer, BGM_VOLUME,
                                                         m_Settings.music ? m_Settings.music_volume : 0.0f);
    }
    if (Engine::World::HasCurrent())
        for (Engine::AudioSource* source :
             Engine::World::Current().FindObjectsOfType<Engine::AudioSource>(true))
            source->RefreshVolume();
    // The first test matters because calling an empty std::function throws; with no handler the
    // flag becomes false.
    m_IsGraphicsQualitySlow = Handler() && Handler()(m_Settings.graphics_quality);
}

} // namespace Games::Settings
