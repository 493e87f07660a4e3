/*
 * Polls the source and plays it again whenever it has stopped; a start without a source or clip
 * logs an error and turns the component off.
 */
#include "Games/Audios/MusicPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Games::Audios {

ENGINE_REGISTER_COMPONENT(MusicPlayer) {
    fields.Add("m_AudioSource", &MusicPlayer::m_AudioSource);
}

void MusicPlayer::Start() {
    Engine::AudioSource* source = m_AudioSource.Get();
    if (!source || !source->Clip()) {
        Engine::Log::Error("MusicPlayer on '{}': no audio source with a clip; there is no music",
                           GetSceneObject()->Name());
        // Update does not check for a clip itself, so it must not run without one.
        SetEnabled(false);
    }
}

void MusicPlayer::Update() {
    Engine::AudioSource* source = m_AudioSource.Get();
    if (!source || source->IsPlaying())
        return;
    source->Play();
    ++m_PlayCount;
}

} // namespace Games::Audios
