/*
 * Produces no sound, but tracks each slot's position in its clip from the clock and the pitch, and
 * calls a voice finished once that position reaches the clip's length.
 */
#include "engine/audio/NullBackend.h"

#include <chrono>

namespace Engine {

NullBackend::NullBackend(Clock clock, int voiceCount)
    : AudioBackend(voiceCount), m_Clock(std::move(clock)),
      m_Progress(static_cast<std::size_t>(VoiceCount())) {
    if (!m_Clock) {
        auto start = std::chrono::steady_clock::now();
        m_Clock = [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    }
}

NullBackend::~NullBackend() {
    StopAll();
}

bool NullBackend::StartVoice(int slot, const VoiceState& voice) {
    m_Progress[slot] = {0.0, Now(), voice.params.pitch};
    return true;
}

void NullBackend::StopVoice(int slot) {
    m_Progress[slot] = {};
}

// A pitch change applies from now on: fold the time played so far at the old pitch.
void NullBackend::ApplyVoice(int slot, const VoiceState& voice) {
    Progress& p = m_Progress[slot];
    // ClipTime needs the old `since` and pitch, so it runs before they change. After 2 s at pitch
    // 1, a switch to pitch 2 ends a 6 s clip 2 s later.
    p.clipTime = ClipTime(p);
    p.since = Now();
    p.pitch = voice.params.pitch;
}

bool NullBackend::HasFinished(int slot, const VoiceState& voice) const {
    return ClipTime(m_Progress[slot]) >= static_cast<double>(voice.clip->Length());
}

} // namespace Engine
