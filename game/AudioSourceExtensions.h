#pragma once
// Shortcuts on audio sources.
#include "engine/audio/AudioSource.h"

class AudioSourceExtensions {
public:
    static void SetVolume(Engine::AudioSource& source, float volume) { source.SetVolume(volume); }
};
