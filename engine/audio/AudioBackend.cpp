/*
 * Manages a fixed pool of voices on top of the hooks a concrete backend supplies. Play picks a
 * slot, releases what it held and starts the clip; the returned handle pairs the slot with its
 * generation. Each release raises the generation, which is how old handles go stale. Update must
 * run regularly to free finished voices, though the queries already treat those as silent.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>

namespace Engine {

// At least one voice, so PickSlot has a slot to return even for a count of 0 or less.
AudioBackend::AudioBackend(int voiceCount) : m_Voices(static_cast<std::size_t>(std::max(voiceCount, 1))) {}

AudioBackend::Voice AudioBackend::Play(const std::shared_ptr<const AudioClip>& clip,
                                       const PlayParams& params) {
    if (!clip || clip->Samples() == 0)
        return {};
    int slot = PickSlot();
    // Releasing the old play first makes its handle stale: a handle {3, 5} stops matching once
    // slot 3 moves to generation 6.
    if (m_Voices[slot].clip)
        Release(slot);
    VoiceState& voice = m_Voices[slot];
    voice.clip = clip;
    voice.params = params;
    voice.params.volume = std::max(params.volume, 0.0f);
    voice.params.volumeScale = std::max(params.volumeScale, 0.0f);
    voice.params.pitch = std::max(params.pitch, MIN_PITCH);
    voice.order = m_NextOrder++;
    // The slot is freed by hand here rather than through Release, because there is no started
    // voice to stop.
    if (!StartVoice(slot, voice)) {
        voice.clip.reset();
        ++voice.generation;
        return {};
    }
    return {slot, voice.generation};
}

bool AudioBackend::IsPlaying(Voice voice) const {
    if (!voice.IsValid() || voice.slot >= VoiceCount() || m_Voices[voice.slot].generation != voice.generation)
        return false;
    return IsSounding(voice.slot);
}

void AudioBackend::Stop(Voice voice) {
    if (!voice.IsValid() || voice.slot >= VoiceCount())
        return;
    const VoiceState& state = m_Voices[voice.slot];
    // A stale handle is ignored, so it cannot cut the play that now uses the slot.
    if (state.clip && state.generation == voice.generation)
        Release(voice.slot);
}

bool AudioBackend::IsOwnerPlaying(std::uint32_t owner) const {
    if (owner == 0)
        return false;
    for (int i = 0; i < VoiceCount(); ++i) {
        // A released slot keeps its old owner number, so the match counts only together with
        // IsSounding, which requires a clip.
        if (m_Voices[i].params.owner == owner && IsSounding(i))
            return true;
    }
    return false;
}

void AudioBackend::StopOwner(std::uint32_t owner) {
    if (owner == 0)
        return;
    for (int i = 0; i < VoiceCount(); ++i) {
        if (m_Voices[i].clip && m_Voices[i].params.owner == owner)
            Release(i);
    }
}

void AudioBackend::SetOwnerVolume(std::uint32_t owner, float volume) {
    if (owner == 0)
        return;
    for (int i = 0; i < VoiceCount(); ++i) {
        VoiceState& voice = m_Voices[i];
        if (voice.clip && voice.params.owner == owner) {
            // Only the owner's part changes: volume 0.5 on a play with volumeScale 0.4 gives a
            // gain of 0.2.
            voice.params.volume = std::max(volume, 0.0f);
            ApplyVoice(i, voice);
        }
    }
}

void AudioBackend::SetOwnerPitch(std::uint32_t owner, float pitch) {
    if (owner == 0)
        return;
    for (int i = 0; i < VoiceCount(); ++i) {
        VoiceState& voice = m_Voices[i];
        // A lower pitch lengthens a play, so one that has already ended is left alone instead of
        // being stretched past its end.
        if (voice.clip && voice.params.owner == owner && !HasFinished(i, voice)) {
            voice.params.pitch = std::max(pitch, MIN_PITCH);
            ApplyVoice(i, voice);
        }
    }
}

void AudioBackend::SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) {
    m_ListenerPosition = position;
    ApplyListener(position, forward, up);
}

void AudioBackend::Update() {
    for (int i = 0; i < VoiceCount(); ++i) {
        if (m_Voices[i].clip && HasFinished(i, m_Voices[i]))
            Release(i);
    }
    OnUpdate();
}

int AudioBackend::ActiveVoiceCount() const {
    int count = 0;
    for (int i = 0; i < VoiceCount(); ++i)
        count += IsSounding(i) ? 1 : 0;
    return count;
}

void AudioBackend::StopAll() {
    // Release calls the backend's StopVoice, which is no longer reachable once the derived
    // destructor has finished.
    for (int i = 0; i < VoiceCount(); ++i) {
        if (m_Voices[i].clip)
            Release(i);
    }
}

bool AudioBackend::IsSounding(int slot) const {
    const VoiceState& voice = m_Voices[slot];
    return voice.clip && !HasFinished(slot, voice);
}

void AudioBackend::Release(int slot) {
    // The voice stops before the clip is dropped, since this may be the last reference to its
    // samples.
    StopVoice(slot);
    VoiceState& voice = m_Voices[slot];
    voice.clip.reset();
    ++voice.generation;
}

// A free voice first, then one whose play has ended, and only then the oldest play.
int AudioBackend::PickSlot() const {
    int finished = -1;
    int oldest = 0;
    for (int i = 0; i < VoiceCount(); ++i) {
        const VoiceState& voice = m_Voices[i];
        if (!voice.clip)
            return i;
        if (finished < 0 && HasFinished(i, voice))
            finished = i;
        // Lower order means an earlier start: with orders 7, 4 and 9 all still sounding, slot 1 is
        // taken.
        if (voice.order < m_Voices[oldest].order)
            oldest = i;
    }
    return finished >= 0 ? finished : oldest;
}

} // namespace Engine
