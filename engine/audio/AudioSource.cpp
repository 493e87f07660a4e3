/*
 * Turns the component's clip, volume, pitch and mixer group into voices on the AudioSystem's
 * backend, marked with the component's instance id as owner. Stop, RefreshVolume and SetPitch
 * address voices by that owner, which is how they reach one-shots whose handles were dropped. They
 * look the system up with FindSystem and do nothing when it is absent.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(AudioSource) {
    fields.Add("m_Clip", &AudioSource::m_Clip);
    fields.Add("m_Volume", &AudioSource::m_Volume);
    fields.Add("m_OutputAudioMixer", &AudioSource::m_OutputAudioMixer);
    fields.Add("m_OutputAudioMixerGroup", &AudioSource::m_OutputAudioMixerGroup);
    fields.Add("m_Pitch", &AudioSource::m_Pitch);
    fields.Add("m_Spatial", &AudioSource::m_Spatial);
}

void AudioSource::Play() {
    if (!m_Clip)
        return;
    // Stopping by handle instead of by owner cuts the previous Play() and leaves the one-shots
    // sounding.
    if (AudioSystem* audio = World::Current().FindSystem<AudioSystem>())
        audio->Backend().Stop(m_Voice);
    m_Voice = Start(m_Clip, 1.0f);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::Warning("AudioSource on '{}': PlayOneShot was given no clip", GetSceneObject()->Name());
        return;
    }
    Start(clip, volumeScale);
}

AudioBackend::Voice AudioSource::Start(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '{}': cannot play '{}' while disabled", GetSceneObject()->Name(),
                     clip->Name());
        // Play stores this empty voice, so m_Voice then names no sound.
        return {};
    }
    AudioBackend::PlayParams params;
    params.volume = EffectiveVolume();
    // The scale travels apart from the volume because RefreshVolume later sends a new volume
    // without knowing any one-shot's scale.
    params.volumeScale = volumeScale;
    params.pitch = m_Pitch;
    params.spatial = m_Spatial;
    params.position = GetTransform()->Position();
    params.owner = Owner();
    return World::Current().GetSystem<AudioSystem>().Backend().Play(clip, params);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = World::Current().FindSystem<AudioSystem>())
        audio->Backend().StopOwner(Owner());
    m_Voice = {};
}

bool AudioSource::IsPlaying() const {
    AudioSystem* audio = World::Current().FindSystem<AudioSystem>();
    return audio && audio->Backend().IsOwnerPlaying(Owner());
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vector3& position,
                                  float volume) {
    if (!clip)
        return;
    // An ownerless voice is the temporary source: nothing to create, it frees itself when done.
    AudioBackend::PlayParams params;
    params.volume = Math::Clamp01(volume);
    params.spatial = true;
    params.position = position;
    World::Current().GetSystem<AudioSystem>().Backend().Play(clip, params);
}

void AudioSource::SetVolume(float volume) {
    m_Volume = Math::Clamp01(volume);
    RefreshVolume();
}

void AudioSource::SetOutput(std::shared_ptr<AudioMixer> mixer, std::string group) {
    m_OutputAudioMixer = std::move(mixer);
    m_OutputAudioMixerGroup = std::move(group);
    RefreshVolume();
}

float AudioSource::EffectiveVolume() const {
    if (!m_OutputAudioMixer)
        return m_Volume;
    // A group above 0 dB can push the product past 1: volume 0.8 through +6 dB is about 1.6 and is
    // cut to 1, while 0.5 through -6 dB gives about 0.25.
    return Math::Clamp01(m_Volume * m_OutputAudioMixer->GroupGain(m_OutputAudioMixerGroup));
}

void AudioSource::RefreshVolume() {
    if (AudioSystem* audio = World::Current().FindSystem<AudioSystem>())
        audio->Backend().SetOwnerVolume(Owner(), EffectiveVolume());
}

void AudioSource::SetPitch(float pitch) {
    m_Pitch = pitch;
    if (AudioSystem* audio = World::Current().FindSystem<AudioSystem>())
        audio->Backend().SetOwnerPitch(Owner(), m_Pitch);
}

// The voices live in the backend, not in this component, and would play on without this.
void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

// The registered field can be written without passing through SetVolume, so the range is enforced
// here too; without a mixer, EffectiveVolume returns m_Volume unclamped.
void AudioSource::OnValidate() {
    m_Volume = Math::Clamp01(m_Volume);
}

} // namespace Engine
