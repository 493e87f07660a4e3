#pragma once
// The game's sound effects: clip, volume and how many plays of each may sound at one time,
// in a table indexed by the effect's type.
#include "engine/audio/AudioClip.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace Games::Audios {

class SEParam : public Engine::Asset {
    ENGINE_ASSET(SEParam)
public:
    enum class SEType : int {
        None = 0,
        CollectAndPayment = 1,
        AppearanceAndComplete = 2,
        MaxBlockHave = 3,
        // Added after the first three so that their indices and tuning stay as they were.
        Payment = 4,    // a paid block lands in its building
        Appearance = 5, // a building appears in its presentation
        Clear = 6,      // the clear banner comes in
        Button = 7,     // a button is pressed
        StageReset = 8, // the reset pad starts the stage over
    };

    struct SEData {
        const std::shared_ptr<Engine::AudioClip>& Clip() const { return m_Clip; }
        float Volume() const { return m_Volume; }
        int MaxPlayingCount() const { return m_MaxPlayingCount; }

        std::shared_ptr<Engine::AudioClip> m_Clip;
        float m_Volume = 1.0f;
        int m_MaxPlayingCount = 1;

        static void RegisterFields(Engine::FieldList<SEData>& fields);
    };

    // The entry of seType; null, with an error line, when the table has no such index.
    const SEData* GetData(SEType seType) const;

    // The type's name, or its number when it has none.
    static std::string SETypeName(SEType seType);

private:
    std::vector<SEData> m_SoundEffects;
};

} // namespace Games::Audios
