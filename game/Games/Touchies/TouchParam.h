#pragma once
// Gesture thresholds of the touch controller, in screen pixels and seconds.
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Games::Touchies {

class TouchParam : public Engine::Asset {
    ENGINE_ASSET(TouchParam)
public:
    float FlickMaxTime() const { return m_FlickMaxTime; }
    Engine::Vector2 FlickMinRange() const { return m_FlickMinRange; }
    Engine::Vector2 SwipeMinRange() const { return m_SwipeMinRange; }

private:
    float m_FlickMaxTime = 0.3f;                   // longest touch that still allows a flick
    Engine::Vector2 m_FlickMinRange{30.0f, 30.0f}; // per axis, from which a quick release is a flick
    Engine::Vector2 m_SwipeMinRange{50.0f, 50.0f}; // per axis, from which a held touch is a swipe
};

} // namespace Games::Touchies
