/*
 * Runs one pooled effect through a single use: Init activates the object, then either the lifetime
 * count in Update or the particle system's stop callback leads to Die. Die only deactivates the
 * object, which is what lets the manager hand it out again. The callback arrives because Start
 * sets the stop action to Callback.
 */
#include "Games/Effects/Effect.h"

#include "Games/Effects/EffectManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Games::Effects {

// Set up by the manager at run time: nothing is read from data.
ENGINE_REGISTER_COMPONENT(Effect) {}

void Effect::Init(EffectParam::EffectType effectType, EffectManager* effectManager,
                  const Engine::Vector3& position, float lifeTime) {
    m_EffectType = effectType;
    m_EffectManager.Reset(effectManager);
    GetTransform()->SetPosition(position);
    GetSceneObject()->SetActive(true);
    m_LifeTime = lifeTime;
    // A reused instance still holds the time of its last use and would end early without this.
    m_ElapsedTime = 0.0f;
}

void Effect::Stop(bool isClear) {
    if (Engine::ParticleSystem* particles = m_ParticleSystem.Get())
        particles->Stop(true, isClear ? Engine::ParticleSystem::StopBehavior::StopEmittingAndClear
                                      : Engine::ParticleSystem::StopBehavior::StopEmitting);
}

void Effect::Start() {
    m_ParticleSystem.Reset(GetComponent<Engine::ParticleSystem>());
    if (Engine::ParticleSystem* particles = m_ParticleSystem.Get())
        particles->SetStopAction(Engine::ParticleSystem::StopAction::Callback);
}

void Effect::Update() {
    // With a lifetime of 2.0 the effect ends in the first frame whose summed delta time reaches
    // 2.0, even if particles remain.
    if (m_LifeTime <= 0.0f)
        return;
    m_ElapsedTime += Engine::Time::DeltaTime();
    if (m_ElapsedTime >= m_LifeTime)
        Die();
}

void Effect::OnParticleSystemStopped() {
    Die();
}

void Effect::OnDestroy() {
    if (EffectManager* manager = m_EffectManager.Get())
        manager->RemoveEffectFromPool(m_EffectType, this);
}

void Effect::Die() {
    GetSceneObject()->SetActive(false);
}

} // namespace Games::Effects
