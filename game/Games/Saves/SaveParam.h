#pragma once
// When the save file follows the progress in memory.
#include "engine/scene/TypeRegistry.h"

namespace Games::Saves {

class SaveParam : public Engine::Asset {
    ENGINE_ASSET(SaveParam)
public:
    static constexpr float DEFAULT_SAVE_INTERVAL = 0.5f;

    // Seconds of play between two writes of the file while progress keeps changing; a change
    // that matters is written at once. A value below 0 (or not a number) counts as the default.
    float SaveInterval() const { return m_SaveInterval >= 0.0f ? m_SaveInterval : DEFAULT_SAVE_INTERVAL; }

private:
    float m_SaveInterval = DEFAULT_SAVE_INTERVAL;
};

} // namespace Games::Saves
