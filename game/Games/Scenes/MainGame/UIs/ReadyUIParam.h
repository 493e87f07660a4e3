#pragma once
// Tuning of the ready screen.
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::UIs {

class ReadyUIParam : public Engine::Asset {
    ENGINE_ASSET(ReadyUIParam)
public:
    static constexpr float DEFAULT_FADE_DURATION = 1.0f;

    // Seconds the screen takes to fade away after the start tap.
    float FadeDuration() const { return m_FadeDuration; }

private:
    float m_FadeDuration = DEFAULT_FADE_DURATION;
};

} // namespace Games::Scenes::MainGame::UIs
