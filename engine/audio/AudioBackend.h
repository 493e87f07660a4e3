#pragma once
// Plays clips on a fixed pool of voices. The pool bookkeeping (handles, owners, reuse, stealing)
// lives here so every backend answers "is it playing" the same way; a backend only starts, stops
// and polls its own voices.
#include "engine/audio/AudioClip.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class AudioBackend {
public:
    // Names one play. It reads as stopped once the play ends, even after its voice is reused.
    struct Voice {
        int slot = -1;
        std::uint32_t generation = 0;
        bool IsValid() const { return slot >= 0; }
    };

    struct PlayParams {
        float volume = 1.0f;      // the owner's volume
        float volumeScale = 1.0f; // this play's share of it (one-shots); the gain is volume * volumeScale
        float pitch = 1.0f;       // speed factor; the play lasts clip length / pitch
        bool spatial = false;     // false: heard flat at the listener; true: at `position`
        Vector3 position{0.0f};
        std::uint32_t owner = 0; // groups the plays of one source; 0 belongs to no one
    };

    static constexpr int DEFAULT_VOICE_COUNT = 32;
    static constexpr float MIN_PITCH = 0.01f;

    explicit AudioBackend(int voiceCount);
    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    virtual const char* Name() const = 0;

    // Starts a play on a free voice; when all are busy the oldest play is cut. An invalid voice
    // comes back for a missing or empty clip, or when the backend could not start it.
    Voice Play(const std::shared_ptr<const AudioClip>& clip, const PlayParams& params);
    bool IsPlaying(Voice voice) const;
    void Stop(Voice voice);

    // Every play of one owner: any still sounding, stop them all, change their volume or pitch.
    bool IsOwnerPlaying(std::uint32_t owner) const;
    void StopOwner(std::uint32_t owner);
    void SetOwnerVolume(std::uint32_t owner, float volume);
    void SetOwnerPitch(std::uint32_t owner, float pitch);

    void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up);
    Vector3 ListenerPosition() const { return m_ListenerPosition; }

    // Once a frame: returns the voices of finished plays to the pool.
    void Update();

    int VoiceCount() const { return static_cast<int>(m_Voices.size()); }
    int ActiveVoiceCount() const;

protected:
    struct VoiceState {
        std::shared_ptr<const AudioClip> clip; // null while the voice is free
        PlayParams params;
        std::uint32_t generation = 0;
        std::uint64_t order = 0; // start order, to find the oldest play
        float Gain() const { return params.volume * params.volumeScale; }
    };

    // Hooks for the backend's own voice `slot`. StartVoice returns false when it could not play.
    virtual bool StartVoice(int slot, const VoiceState& voice) = 0;
    virtual void StopVoice(int slot) = 0;
    virtual void ApplyVoice(int slot, const VoiceState& voice) = 0; // gain, pitch or position changed
    virtual bool HasFinished(int slot, const VoiceState& voice) const = 0;
    virtual void ApplyListener(const Vector3& position, const Vector3& forward, const Vector3& up) = 0;
    virtual void OnUpdate() {}

    // Backends call this from their destructor, while their voices still exist.
    void StopAll();

private:
    bool IsSounding(int slot) const;
    void Release(int slot);
    int PickSlot() const;

    std::vector<VoiceState> m_Voices;
    std::uint64_t m_NextOrder = 1;
    Vector3 m_ListenerPosition{0.0f};
};

} // namespace Engine
