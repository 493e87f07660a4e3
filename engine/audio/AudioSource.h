#pragma once
// A speaker on a scene object. Play() plays its clip (restarting it); PlayOneShot overlaps any
// number of clips on it; all of them follow its volume and pitch and stop with it.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>
#include <string>

namespace Engine {

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)

public:
    // Plays m_Clip from its start; a play of it still sounding is cut, one-shots go on.
    void Play();
    // Plays `clip` once over whatever is sounding, at m_Volume * volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    // Ends every sound of this source.
    void Stop();
    // Any sound of this source, one-shots included, still sounding.
    bool IsPlaying() const;

    // Plays `clip` once at a world position on a temporary source of its own.
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vector3& position,
                                float volume = 1.0f);

    const std::shared_ptr<AudioClip>& Clip() const { return m_Clip; }
    void SetClip(std::shared_ptr<AudioClip> clip) { m_Clip = std::move(clip); }
    float Volume() const { return m_Volume; }
    // 0..1; applies to the sounds already playing too.
    void SetVolume(float volume);
    // The mixer group the source is heard through ("SE", "BGM"); its gain, from the group up to
    // the mixer's root, multiplies the volume. Without a mixer the volume is heard as it is.
    const std::shared_ptr<AudioMixer>& OutputAudioMixer() const { return m_OutputAudioMixer; }
    const std::string& OutputAudioMixerGroup() const { return m_OutputAudioMixerGroup; }
    void SetOutput(std::shared_ptr<AudioMixer> mixer, std::string group);
    // Volume times the group's gain: what the sounds of this source are played at.
    float EffectiveVolume() const;
    // Applies a changed mixer to the sounds already playing.
    void RefreshVolume();
    float Pitch() const { return m_Pitch; }
    // Speed factor (a play lasts clip length / pitch); applies to the sounds already playing too.
    void SetPitch(float pitch);
    // False: heard flat. True: placed at this object's position when each sound starts.
    bool Spatial() const { return m_Spatial; }
    void SetSpatial(bool spatial) { m_Spatial = spatial; }

protected:
    void OnDisable() override;
    void OnDestroy() override;
    void OnValidate() override;

private:
    AudioBackend::Voice Start(const std::shared_ptr<AudioClip>& clip, float volumeScale);
    std::uint32_t Owner() const { return static_cast<std::uint32_t>(GetInstanceID()); }

    std::shared_ptr<AudioClip> m_Clip;
    float m_Volume = 1.0f;
    std::shared_ptr<AudioMixer> m_OutputAudioMixer;
    std::string m_OutputAudioMixerGroup;
    float m_Pitch = 1.0f;
    bool m_Spatial = false;

    AudioBackend::Voice m_Voice; // the Play() voice
};

} // namespace Engine
