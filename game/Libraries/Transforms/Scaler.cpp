/*
 * Both Scale overloads record an animation, enable the component and apply its start at once.
 * Update then advances the elapsed time, turns it into a rate from 0 to 1 and has Apply write the
 * scale for it. The enabled flag doubles as the running state that IsScaling reports.
 */
#include "Libraries/Transforms/Scaler.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Libraries::Transforms {

ENGINE_REGISTER_COMPONENT(Scaler) {
    fields.Add("m_ScaleCurve", &Scaler::m_ScaleCurve);
    fields.Add("m_Duration", &Scaler::m_Duration);
    fields.Add("m_ElapsedTime", &Scaler::m_ElapsedTime);
    fields.Add("m_ScaleType", &Scaler::m_ScaleType);
    fields.Add("m_StartScale", &Scaler::m_StartScale);
    fields.Add("m_TargetScale", &Scaler::m_TargetScale);
}

void Scaler::Start() {
    SetEnabled(false);
}

void Scaler::Scale(const Engine::Vector3& targetScale, float duration) {
    SetEnabled(true);
    m_ScaleType = ScaleType::Normal;
    m_Duration = duration;
    m_ElapsedTime = 0.0f;
    m_StartScale = GetTransform()->LocalScale();
    m_TargetScale = targetScale;
    Apply(0.0f);
}

void Scaler::Scale(const Engine::AnimationCurve& scaleCurve, float duration) {
    SetEnabled(true);
    m_ScaleType = ScaleType::Curve;
    m_ScaleCurve = scaleCurve;
    m_Duration = duration;
    m_ElapsedTime = 0.0f;
    Apply(0.0f);
}

void Scaler::Update() {
    m_ElapsedTime += Engine::Time::DeltaTime();
    // A duration of 0 (or less) ends at once rather than dividing by it.
    const float rate = m_Duration > 0.0f ? Engine::Math::Clamp01(m_ElapsedTime / m_Duration) : 1.0f;
    Apply(rate);
    // Checked after Apply, so the final scale is written before the updates stop.
    if (rate >= 1.0f)
        SetEnabled(false);
}

// Takes a rate of 0 to 1. From scale 1 to 3 over 2 seconds, 0.5 seconds give rate 0.25 and scale
// 1.5.
void Scaler::Apply(float rate) {
    Engine::Transform* t = GetTransform();
    if (m_ScaleType == ScaleType::Curve)
        t->SetLocalScale(Engine::Vector3(1.0f) * m_ScaleCurve.Evaluate(rate));
    else
        t->SetLocalScale(m_StartScale + (m_TargetScale - m_StartScale) * rate);
}

} // namespace Libraries::Transforms
