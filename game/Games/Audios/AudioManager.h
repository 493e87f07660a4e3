#pragma once
// Plays the game's short sound effects as one-shots and keeps each effect within its limit of
// simultaneous plays. A play counts for its clip's length in real time, whatever its pitch, so
// the limit holds while the game's time is scaled or stopped. Plays with a pitch go to a free
// source of their own; the others share one source.
#include "Games/Audios/SEParam.h"
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <memory>
#include <optional>
#include <vector>

namespace Games::Audios {

class AudioManager : public Libraries::Singletons::SingletonBehaviour<AudioManager> {
    ENGINE_COMPONENT(AudioManager)
public:
    // One counted play; records are reused once they stop counting.
    struct PlayData {
        bool IsPlaying = false;
        SEParam::SEType SEType = SEParam::SEType::None;
        float EndTime = 0.0f; // real time since start
    };

    // Plays seType once, at a world position when given (on a temporary source of the engine's)
    // and at a pitch when given. A request over the effect's limit, or with a pitch while every
    // pitched source is busy, is dropped.
    void PlaySE(SEParam::SEType seType, std::optional<Engine::Vector3> position = std::nullopt,
                std::optional<float> pitch = std::nullopt);

    // Plays of seType that count as sounding.
    int GetPlayingCount(SEParam::SEType seType) const;
    const std::vector<PlayData>& PlayDataList() const { return m_PlayDataList; }

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::AudioSource* SearchEmptyPitchAudioSource() const;
    PlayData& SearchEmptyData();

    std::shared_ptr<SEParam> m_SEParam;
    Engine::Ref<Engine::AudioSource> m_AudioSource;
    std::vector<Engine::Ref<Engine::AudioSource>> m_PitchAudioSource;
    std::vector<PlayData> m_PlayDataList;
};

} // namespace Games::Audios
