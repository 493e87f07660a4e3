#pragma once
// Tuning of the result screen.
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::UIs {

class ResultUIParam : public Engine::Asset {
    ENGINE_ASSET(ResultUIParam)
public:
    static constexpr float DEFAULT_FADE_DURATION = 1.0f;

    // Seconds of the fade-in, and again of the fade-out.
    float FadeDuration() const { return m_FadeDuration; }
    // Delay before the next button shows; the fades do not use it.
    float WaitButtonDisplayDuration() const { return m_WaitButtonDisplayDuration; }

private:
    float m_FadeDuration = DEFAULT_FADE_DURATION;
    float m_WaitButtonDisplayDuration = 1.0f;
};

} // namespace Games::Scenes::MainGame::UIs
