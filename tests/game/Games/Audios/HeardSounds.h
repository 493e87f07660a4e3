#pragma once
// Which sound types a whole-game run played: looked at once a frame, every record that counts as
// sounding names its type (a play counts for its clip's length, many frames).
#include "Games/Audios/AudioManager.h"
#include "Games/Audios/SEParam.h"

#include <set>

namespace TestSupport {

struct HeardSounds {
    std::set<Games::Audios::SEParam::SEType> types;

    void Look() {
        if (const Games::Audios::AudioManager* audio = Games::Audios::AudioManager::Instance())
            for (const Games::Audios::AudioManager::PlayData& record : audio->PlayDataList())
                if (record.IsPlaying)
                    types.insert(record.SEType);
    }
    bool Heard(Games::Audios::SEParam::SEType type) const { return types.count(type) > 0; }
};

} // namespace TestSupport
