#pragma once
// Plays the background music on its scene object's audio source, over and over: the clip is
// started again in the frame after it ends. The source's mixer group ("BGM") carries the music
// setting.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace Games::Audios {

class MusicPlayer : public Engine::Behaviour {
    ENGINE_COMPONENT(MusicPlayer)
public:
    // Times the clip was started so far.
    int PlayCount() const { return m_PlayCount; }

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Ref<Engine::AudioSource> m_AudioSource;
    int m_PlayCount = 0;
};

} // namespace Games::Audios
