#pragma once
// Silent backend for headless runs: no device, but each play lasts clip length / pitch seconds on
// its clock, so "is it playing" answers as it would with sound.
#include "engine/audio/AudioBackend.h"

#include <functional>
#include <vector>

namespace Engine {

class NullBackend : public AudioBackend {
public:
    // Seconds, never decreasing. Without one the backend reads a steady wall clock.
    using Clock = std::function<double()>;

    explicit NullBackend(Clock clock = {}, int voiceCount = DEFAULT_VOICE_COUNT);
    ~NullBackend() override;

    const char* Name() const override { return "null"; }

protected:
    bool StartVoice(int slot, const VoiceState& voice) override;
    void StopVoice(int slot) override;
    void ApplyVoice(int slot, const VoiceState& voice) override;
    bool HasFinished(int slot, const VoiceState& voice) const override;
    void ApplyListener(const Vector3&, const Vector3&, const Vector3&) override {}

private:
    // Where a play is in its clip: `clipTime` seconds of clip had passed at clock time `since`.
    struct Progress {
        double clipTime = 0.0;
        double since = 0.0;
        float pitch = 1.0f;
    };

    double Now() const { return m_Clock(); }
    double ClipTime(const Progress& p) const { return p.clipTime + (Now() - p.since) * p.pitch; }

    Clock m_Clock;
    std::vector<Progress> m_Progress;
};

} // namespace Engine
