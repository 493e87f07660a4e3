#include "Games/Settings/SettingsManager.h"

#include "AudioMixerExtension.h"
#include "Libraries/Devices/Vibration.h"
#include "Libraries/Files/AtomicFile.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Asset.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Games::Settings {

namespace fs = std::filesystem;

namespace {

void KeepBrokenFile(const std::string& path, const std::string& reason) {
    const std::string kept = path + SettingsManager::BROKEN_SUFFIX;
    std::error_code ec;
    fs::remove_all(kept, ec);
    fs::rename(path, kept, ec);
    if (ec)
        Engine::Log::Warning("settings file {} is unusable ({}) and could not be kept as {} ({}); using the "
                             "default settings",
                             path, reason, kept, ec.message());
    else
        Engine::Log::Warning("settings file {} is unusable ({}); kept as {}, using the default settings",
                             path, reason, kept);
}

} // namespace

std::string SettingsManager::SettingsFilePath() {
    return Engine::Paths::PersistentDataPath().string() + FILE_PATH;
}

void SettingsManager::Load() {
    const std::string path = SettingsFilePath();
    m_Settings = GameSettings();
    m_IsLoaded = true;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        Apply();
        return;
    }
    if (!fs::is_regular_file(status)) {
        KeepBrokenFile(path, "not a regular file");
        Apply();
        return;
    }
    if (fs::file_size(path, ec) > GameSettings::MAX_FILE_BYTES) {
        KeepBrokenFile(path, "larger than " + std::to_string(GameSettings::MAX_FILE_BYTES) + " bytes");
        Apply();
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        KeepBrokenFile(path, "cannot be read");
        Apply();
        return;
    }
    std::vector<std::string> warnings;
    std::string error;
    if (!GameSettings::FromJson(text.str(), m_Settings, warnings, error))
        KeepBrokenFile(path, error);
    for (const std::string& w : warnings)
        Engine::Log::Warning("settings file {}: {}", path, w);
    Apply();
}

void SettingsManager::Set(const GameSettings& settings) {
    m_IsLoaded = true;
    if (settings == m_Settings)
        return;
    m_Settings = settings;
    Apply();
    Save();
    m_OnChangedAction.Invoke(m_Settings);
}

bool SettingsManager::Save() const {
    const std::string path = SettingsFilePath();
    std::string error;
    if (!Libraries::Files::AtomicFile::Write(path, m_Settings.ToJson(), error)) {
        Engine::Log::Error("settings file {} not written ({}); the previous file is kept", path, error);
        return false;
    }
    return true;
}

void SettingsManager::Apply() const {
    Libraries::Devices::Vibration::SetEnabled(m_Settings.vibration);
    if (std::shared_ptr<Engine::AudioMixer> mixer = Engine::Assets::Load<Engine::AudioMixer>(MIXER_PATH)) {
        AudioMixerExtension::SetLinearVolumeToMixerGroup(
            *mixer, SE_VOLUME, m_Settings.sound_effects ? m_Settings.sound_effects_volume : 0.0f);
        AudioMixerExtension::SetLinearVolumeToMixerGroup(*mixer, BGM_VOLUME,
                                                         m_Settings.music ? m_Settings.music_volume : 0.0f);
    }
    if (Engine::World::HasCurrent())
        for (Engine::AudioSource* source :
             Engine::World::Current().FindObjectsOfType<Engine::AudioSource>(true))
            source->RefreshVolume();
    if (Handler())
        Handler()(m_Settings.graphics_quality);
}

} // namespace Games::Settings
