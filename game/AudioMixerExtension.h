#pragma once
// Mixer group volumes as linear factors (0 silent, 1 as recorded) instead of decibels.
#include "engine/audio/AudioMixer.h"

#include <string>

class AudioMixerExtension {
public:
    static constexpr float MIN_DECIBELS = -96.0f; // what silence is written as

    // Writes 20 * log10(linearVolume) decibels to the exposed parameter; a volume of 0 (or below)
    // writes MIN_DECIBELS. A parameter the mixer does not expose logs an error.
    static void SetLinearVolumeToMixerGroup(Engine::AudioMixer& mixer, const std::string& name,
                                            float linearVolume);
    // 10 to the power of (the parameter's decibels / 20). A parameter the mixer does not expose
    // logs an error and reads as 0 decibels, a factor of 1.
    static float GetLinearVolumeFromMixerGroup(const Engine::AudioMixer& mixer, const std::string& name);
};
