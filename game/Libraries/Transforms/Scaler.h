#pragma once
// Animates its object's local scale over a duration: linearly from the current scale to a target
// (Normal), or uniformly along a curve over 0..1 (Curve). It sleeps (disabled) until Scale is
// called and switches itself off again when the animation ends. Its first frame switches it off,
// so a Scale call before that is dropped.
#include "engine/animation/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Libraries::Transforms {

class Scaler : public Engine::Behaviour {
    ENGINE_COMPONENT(Scaler)
public:
    enum class ScaleType : int { Normal = 0, Curve = 1 };

    bool IsScaling() const { return IsEnabled(); }

    // From the current local scale to targetScale. A call during a running animation starts from
    // the scale reached so far.
    void Scale(const Engine::Vector3& targetScale, float duration);
    // Local scale (1, 1, 1) * scaleCurve(elapsed / duration).
    void Scale(const Engine::AnimationCurve& scaleCurve, float duration);

protected:
    void Start() override;
    void Update() override;

private:
    void Apply(float rate);

    Engine::AnimationCurve m_ScaleCurve;
    float m_Duration = 0.0f;
    float m_ElapsedTime = 0.0f;
    ScaleType m_ScaleType = ScaleType::Normal;
    Engine::Vector3 m_StartScale{1.0f};
    Engine::Vector3 m_TargetScale{1.0f};
};

} // namespace Libraries::Transforms
