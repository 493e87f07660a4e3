#pragma once
// A particle system simulated on the CPU: emission by rate and bursts, lifetime, start speed and
// size, gravity, colour and size over life. Plays when its object becomes active (if set), stops
// emitting after its duration unless it loops, and reports when it has stopped and its last
// particle is gone. Particles live in a fixed-size pool: a running system allocates nothing.
#include "engine/animation/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

#include <vector>

namespace Engine {

// Implemented by components that want to hear that a system on their object has stopped
// (stop action Callback).
class IParticleSystemStoppedHandler {
public:
    virtual ~IParticleSystemStoppedHandler() = default;
    virtual void OnParticleSystemStopped() = 0;
};

class ParticleSystem : public Behaviour {
    ENGINE_COMPONENT(ParticleSystem)
public:
    enum class StopAction : int { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
    enum class StopBehavior : int { StopEmitting = 0, StopEmittingAndClear = 1 };

    struct Burst {
        float m_Time = 0;
        int m_Count = 10;
        static void RegisterFields(FieldList<Burst>& fields);
    };

    struct Particle {
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        float age = 0;
        float lifetime = 1;
        float startSize = 1;
        float rotation = 0;
        float angularVelocity = 0;
        Color startColor;
    };

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Playing: started and not yet fully stopped (emitting, or particles still alive after a stop).
    bool IsPlaying() const { return m_Playing; }
    bool IsEmitting() const { return m_Emitting; }
    bool IsAlive() const { return m_Emitting || m_Count > 0; }
    int ParticleCount() const { return m_Count; }
    StopAction GetStopAction() const { return m_StopAction; }
    void SetStopAction(StopAction action) { m_StopAction = action; }
    bool PlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool v) { m_PlayOnAwake = v; }
    float Duration() const { return m_Duration; }
    void SetDuration(float v) { m_Duration = v; }
    void SetLooping(bool v) { m_Looping = v; }
    void SetEmissionRate(float perSecond) { m_EmissionRate = perSecond; }
    void SetBursts(std::vector<Burst> bursts);
    void SetStartLifetime(float lifetime) { m_StartLifetime = {lifetime, lifetime}; }
    void SetMaxParticles(int n);

    // Advances the simulation; the engine calls it each frame with the scaled delta.
    void Simulate(float dt);

    // Live particles for drawing: world position, current size and colour.
    int LiveCount() const { return m_Count; }
    const Particle& LiveParticle(int i) const { return m_Particles[static_cast<size_t>(i)]; }
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    const std::string& SpriteName() const { return m_Sprite; }
    bool Additive() const { return m_Additive; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Emit(int count);
    void FinishIfDone();
    template <typename Fn> void ForSelfAndChildren(bool withChildren, Fn fn);

    // Main module.
    float m_Duration = 1.0f;
    bool m_Looping = false;
    bool m_PlayOnAwake = true;
    Vector2 m_StartLifetime{1.0f, 1.0f}; // min, max
    Vector2 m_StartSpeed{2.0f, 4.0f};
    Vector2 m_StartSize{0.2f, 0.4f};
    Vector2 m_StartRotationSpeed{0.0f, 0.0f};         // degrees per second
    std::vector<Color> m_StartColors{Color::White()}; // one picked at random per particle
    float m_GravityModifier = 0.0f;
    float m_Drag = 0.0f;
    int m_MaxParticles = 200;
    StopAction m_StopAction = StopAction::None;
    // Emission.
    float m_EmissionRate = 10.0f; // particles per second
    std::vector<Burst> m_Bursts;
    // Shape: directions within a cone around the object's up axis (180 = sphere), from a radius.
    float m_ConeAngle = 25.0f;
    float m_Radius = 0.0f;
    // Over life: colour multiplied from start to end, size multiplied by a curve over 0..1.
    Color m_EndColor{1, 1, 1, 0};
    AnimationCurve m_SizeOverLifetime;
    std::string m_Sprite = "SoftDot";
    bool m_Additive = false;

    std::vector<Particle> m_Particles; // capacity m_MaxParticles; the first m_Count are alive
    int m_Count = 0;
    float m_Time = 0;
    float m_EmitCarry = 0;
    size_t m_NextBurst = 0;
    bool m_Playing = false;
    bool m_Emitting = false;
};

} // namespace Engine
