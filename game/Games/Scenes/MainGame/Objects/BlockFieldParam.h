#pragma once
// Shape and feel shared by the creation and payment fields: the free border inside a creation
// field's box, and how the field's visual swells while someone stands on it.
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::Objects {

class BlockFieldParam : public Engine::Asset {
    ENGINE_ASSET(BlockFieldParam)
public:
    // World units kept free inside the box on every side.
    float Margin() const { return m_Margin; }
    // Uniform scale of the visual while someone stands on the field.
    float EnterScale() const { return m_EnterScale; }
    // Seconds of that scaling, both ways.
    float EnterScaleDuration() const { return m_EnterScaleDuration; }

private:
    float m_Margin = 0.25f;
    float m_EnterScale = 1.1f;
    float m_EnterScaleDuration = 0.15f;
};

} // namespace Games::Scenes::MainGame::Objects
