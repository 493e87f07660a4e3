/*
 * Plays sound effects and counts them against a limit per effect. PlaySE checks the data and the
 * limit, picks a source, plays the clip and then writes a record with its expected end time.
 * Update clears records whose time has passed, which frees both the count and the record for
 * reuse. Requests that cannot be played are dropped without a record.
 */
#include "Games/Audios/AudioManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Games::Audios {

ENGINE_REGISTER_COMPONENT(AudioManager) {
    fields.Base<Libraries::Singletons::SingletonBehaviour<AudioManager>>();
    fields.Add("m_SEParam", &AudioManager::m_SEParam);
    fields.Add("m_AudioSource", &AudioManager::m_AudioSource);
    fields.Add("m_PitchAudioSource", &AudioManager::m_PitchAudioSource);
}

void AudioManager::Awake() {
    SingletonBehaviour<AudioManager>::Awake();
    const std::string& owner = GetSceneObject()->Name();
    if (!m_SEParam)
        Engine::Log::Error("AudioManager on '{}': m_SEParam is not set; no sound will play", owner);
    if (!m_AudioSource)
        Engine::Log::Error(
            "AudioManager on '{}': m_AudioSource is not set; sounds without pitch will not play", owner);
    for (size_t i = 0; i < m_PitchAudioSource.size(); ++i)
        if (!m_PitchAudioSource[i])
            Engine::Log::Error("AudioManager on '{}': m_PitchAudioSource[{}] is not set; it is skipped",
                               owner, i);
}

void AudioManager::PlaySE(SEParam::SEType seType, std::optional<Engine::Vector3> position,
                          std::optional<float> pitch) {
    if (!m_SEParam)
        return;
    const SEParam::SEData* data = m_SEParam->GetData(seType);
    if (!data || !data->Clip())
        return;
    // With a limit of 2, a third request is dropped while two records still count; a limit of 0
    // keeps the effect silent.
    if (GetPlayingCount(seType) >= data->MaxPlayingCount())
        return;

    Engine::AudioSource* source = nullptr;
    if (pitch) {
        // The pitch is set on the source rather than passed with the clip, so a pitched play needs
        // a source that is not already sounding. The shared source's pitch is left alone.
        source = SearchEmptyPitchAudioSource();
        if (!source)
            return;
        source->SetPitch(*pitch);
    } else {
        source = m_AudioSource.Get();
    }

    if (position) {
        // The engine's temporary source plays it: the chosen source and its pitch stay out of it.
        Engine::AudioSource::PlayClipAtPoint(data->Clip(), *position, data->Volume());
    } else {
        // Tested only here because a play at a position does not use the shared source and works
        // even when that is unset.
        if (!source)
            return;
        source->PlayOneShot(data->Clip(), data->Volume());
    }

    // Reached only after a play was issued, so dropped requests never use up the limit. The
    // reference must be used at once, since a later record may make the vector reallocate.
    PlayData& record = SearchEmptyData();
    record.IsPlaying = true;
    record.SEType = seType;
    // A 1.5 second clip started at 10.0 gets 11.5, and the first Update at or after that time
    // stops counting it.
    record.EndTime = static_cast<float>(Engine::Time::RealtimeSinceStartup()) + data->Clip()->Length();
}

int AudioManager::GetPlayingCount(SEParam::SEType seType) const {
    int count = 0;
    for (const PlayData& record : m_PlayDataList)
        if (record.IsPlaying && record.SEType == seType)
            ++count;
    return count;
}

// Records are only marked free, not erased, so the list grows to the highest number of plays
// counted at once and no further.
void AudioManager::Update() {
    const float now = static_cast<float>(Engine::Time::RealtimeSinceStartup());
    for (auto it = m_PlayDataList.rbegin(); it != m_PlayDataList.rend(); ++it)
        if (it->IsPlaying && it->EndTime <= now)
            it->IsPlaying = false;
}

// Unset entries are passed over, so gaps in the list only reduce how many pitched sounds can
// overlap. Null means none is free.
Engine::AudioSource* AudioManager::SearchEmptyPitchAudioSource() const {
    for (const Engine::Ref<Engine::AudioSource>& ref : m_PitchAudioSource)
        if (Engine::AudioSource* source = ref.Get(); source && !source->IsPlaying())
            return source;
    return nullptr;
}

AudioManager::PlayData& AudioManager::SearchEmptyData() {
    for (PlayData& record : m_PlayDataList)
        if (!record.IsPlaying)
            return record;
    return m_PlayDataList.emplace_back();
}

} // namespace Games::Audios
