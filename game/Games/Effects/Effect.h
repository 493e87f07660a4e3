#pragma once
// One pooled effect instance. It is in use while its object is active by its own flag, and goes
// idle (deactivates) when its particle system has stopped or its lifetime has run out.
#include "Games/Effects/EffectParam.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/TypeRegistry.h"

namespace Games::Effects {

class EffectManager;

class Effect : public Engine::Behaviour, public Engine::IParticleSystemStoppedHandler {
    ENGINE_COMPONENT(Effect)
public:
    // Places the instance at a world position and activates it (its particle system plays on
    // activation); lifeTime <= 0 lets it live as long as its particle system runs.
    void Init(EffectParam::EffectType effectType, EffectManager* effectManager,
              const Engine::Vector3& position, float lifeTime);
    // Stops the particle system and its children: isClear drops the living particles at once,
    // otherwise they run out. The instance goes idle once the system reports it has stopped.
    void Stop(bool isClear);

    EffectParam::EffectType EffectType() const { return m_EffectType; }
    float LifeTime() const { return m_LifeTime; }
    float ElapsedTime() const { return m_ElapsedTime; }

    void OnParticleSystemStopped() override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Die();

    EffectParam::EffectType m_EffectType = EffectParam::EffectType::None;
    Engine::Ref<EffectManager> m_EffectManager;
    Engine::Ref<Engine::ParticleSystem> m_ParticleSystem;
    float m_ElapsedTime = 0.0f;
    float m_LifeTime = 0.0f;
};

} // namespace Games::Effects
