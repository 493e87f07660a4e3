/*
 * Converts between linear factors and the decibels a mixer parameter holds; an unknown name is
 * logged in both directions and the call still returns normally.
 */
#include "AudioMixerExtension.h"

#include "engine/core/Log.h"

#include <cmath>

void AudioMixerExtension::SetLinearVolumeToMixerGroup(Engine::AudioMixer& mixer, const std::string& name,
                                                      float linearVolume) {
    // The test keeps zero and negative volumes out of log10. A volume of 1 gives 0 decibels, 0.5
    // about -6.
    const float decibels = linearVolume > 0.0f ? 20.0f * std::log10(linearVolume) : MIN_DECIBELS;
    if (!mixer.SetFloat(name, std::isinf(decibels) ? MIN_DECIBELS : decibels))
        Engine::Log::Error("AudioMixerExtension: mixer '{}' exposes no parameter '{}'", mixer.AssetPath(),
                           name);
}

float AudioMixerExtension::GetLinearVolumeFromMixerGroup(const Engine::AudioMixer& mixer,
                                                         const std::string& name) {
    float decibels = 0.0f;
    if (!mixer.GetFloat(name, decibels))
        Engine::Log::Error("AudioMixerExtension: mixer '{}' exposes no parameter '{}'", mixer.AssetPath(),
                           name);
    // -20 decibels gives 0.1; MIN_DECIBELS gives about 0.000016, not exactly 0.
    return std::pow(10.0f, decibels / 20.0f);
}
