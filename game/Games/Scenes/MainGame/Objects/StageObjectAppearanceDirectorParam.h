#pragma once
// The pop-in curve of a stage object's model: uniform scale over normalised time 0..1. The
// appearance and both complete directors read it.
#include "engine/animation/AnimationCurve.h"
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame::Objects {

class StageObjectAppearanceDirectorParam : public Engine::Asset {
    ENGINE_ASSET(StageObjectAppearanceDirectorParam)
public:
    const Engine::AnimationCurve& ScaleCurve() const { return m_ScaleCurve; }

private:
    Engine::AnimationCurve m_ScaleCurve;
};

} // namespace Games::Scenes::MainGame::Objects
