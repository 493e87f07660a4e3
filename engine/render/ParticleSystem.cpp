/*
 * Runs particles on the CPU in a pool whose first m_Count entries are alive. Play resets the clock
 * and turns emission on; Update then calls Simulate, which ages and moves the living, adds new
 * particles through Emit and ends with FinishIfDone. Stop only turns emission off unless asked to
 * clear, so m_Playing stays set until the last particle dies, and the stop action runs at that
 * moment. The pool must hold m_MaxParticles entries before Emit runs, and bursts must be in time
 * order, because m_NextBurst only walks forward through them.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

#include <algorithm>

namespace Engine {

void ParticleSystem::Burst::RegisterFields(FieldList<Burst>& fields) {
    fields.Add("m_Time", &Burst::m_Time);
    fields.Add("m_Count", &Burst::m_Count);
}

ENGINE_REGISTER_COMPONENT(ParticleSystem) {
    fields.Add("m_Duration", &ParticleSystem::m_Duration);
    fields.Add("m_Looping", &ParticleSystem::m_Looping);
    fields.Add("m_PlayOnAwake", &ParticleSystem::m_PlayOnAwake);
    fields.Add("m_StartLifetime", &ParticleSystem::m_StartLifetime);
    fields.Add("m_StartSpeed", &ParticleSystem::m_StartSpeed);
    fields.Add("m_StartSize", &ParticleSystem::m_StartSize);
    fields.Add("m_StartRotationSpeed", &ParticleSystem::m_StartRotationSpeed);
    fields.Add("m_StartColors", &ParticleSystem::m_StartColors);
    fields.Add("m_GravityModifier", &ParticleSystem::m_GravityModifier);
    fields.Add("m_Drag", &ParticleSystem::m_Drag);
    fields.Add("m_MaxParticles", &ParticleSystem::m_MaxParticles);
    fields.Add("m_StopAction", &ParticleSystem::m_StopAction);
    fields.Add("m_EmissionRate", &ParticleSystem::m_EmissionRate);
    fields.Add("m_Bursts", &ParticleSystem::m_Bursts);
    fields.Add("m_ConeAngle", &ParticleSystem::m_ConeAngle);
    fields.Add("m_Radius", &ParticleSystem::m_Radius);
    fields.Add("m_EndColor", &ParticleSystem::m_EndColor);
    fields.Add("m_SizeOverLifetime", &ParticleSystem::m_SizeOverLifetime);
    fields.Add("m_Sprite", &ParticleSystem::m_Sprite);
    fields.Add("m_Additive", &ParticleSystem::m_Additive);
}

void ParticleSystem::SetBursts(std::vector<Burst> bursts) {
    m_Bursts = std::move(bursts);
    // A stable sort keeps bursts with equal times in the order they were given.
    std::stable_sort(m_Bursts.begin(), m_Bursts.end(),
                     [](const Burst& a, const Burst& b) { return a.m_Time < b.m_Time; });
}

// Negative sizes become 0. Shrinking drops the live particles past the new end: with 120 alive, a
// maximum of 50 leaves the first 50. Resizing can move the pool, so references from LiveParticle
// must not be held across this call.
void ParticleSystem::SetMaxParticles(int n) {
    m_MaxParticles = std::max(n, 0);
    m_Particles.resize(static_cast<size_t>(m_MaxParticles));
    m_Count = std::min(m_Count, m_MaxParticles);
}

// Registered fields are set directly on the members, past the setters, so the pool size and burst
// order are put right here.
void ParticleSystem::Awake() {
    SetMaxParticles(m_MaxParticles);
    std::stable_sort(m_Bursts.begin(), m_Bursts.end(),
                     [](const Burst& a, const Burst& b) { return a.m_Time < b.m_Time; });
}

// Only the registry entry goes; the clock, the particles and the playing flags keep their values.
void ParticleSystem::OnDisable() {
    RenderRegistry::Remove(World::Current().GetSystem<RenderRegistry>().particleSystems, this);
}

void ParticleSystem::OnEnable() {
    RenderRegistry::Add(World::Current().GetSystem<RenderRegistry>().particleSystems, this);
    // If the system is still emitting from before it was disabled, Play returns early and the old
    // run carries on.
    if (m_PlayOnAwake)
        Play(false);
}

template <typename Fn> void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* ps : GetSceneObject()->GetComponentsInChildren<ParticleSystem>(true))
        fn(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        // Play can reach a system whose pool was never sized. Emit indexes up to m_MaxParticles,
        // so the sizes must agree first.
        if (ps.m_Particles.size() != static_cast<size_t>(ps.m_MaxParticles))
            ps.SetMaxParticles(ps.m_MaxParticles);
        if (ps.m_Playing && ps.m_Emitting)
            return;
        // Particles left from an earlier run stay alive, since m_Count is not reset; only the
        // clock, the carry and the burst position start over.
        ps.m_Playing = true;
        ps.m_Emitting = true;
        ps.m_Time = 0;
        ps.m_EmitCarry = 0;
        ps.m_NextBurst = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
        ps.m_Emitting = false;
        if (behavior == StopBehavior::StopEmittingAndClear)
            ps.m_Count = 0;
        // With nothing alive the stop action runs now; otherwise a later Simulate gets there when
        // the last particle dies.
        ps.FinishIfDone();
    });
}

// A system that is still emitting goes on playing after this, because FinishIfDone returns early
// while m_Emitting is set.
void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        ps.m_Count = 0;
        ps.FinishIfDone();
    });
}

void ParticleSystem::FinishIfDone() {
    if (!m_Playing || m_Emitting || m_Count > 0)
        return;
    // Cleared before the action, so a handler that calls Stop or Clear does not trigger the action
    // again, and one that calls Play starts a new run.
    m_Playing = false;
    switch (m_StopAction) {
    case StopAction::None:
        break;
    case StopAction::Disable:
        GetSceneObject()->SetActive(false);
        break;
    case StopAction::Destroy:
        World::Current().Destroy(GetSceneObject());
        break;
    case StopAction::Callback:
        for (IParticleSystemStoppedHandler* h :
             GetSceneObject()->GetComponents<IParticleSystemStoppedHandler>())
            h->OnParticleSystemStopped();
        break;
    }
}

void ParticleSystem::Emit(int count) {
    Transform* t = GetTransform();
    Vector3 origin = t->Position();
    Quaternion rot = t->Rotation();
    float cone = Math::Clamp(m_ConeAngle, 0.0f, 180.0f) * Math::Deg2Rad;
    // When the pool is full the rest of the count is dropped, not queued: 195 alive of 200 and a
    // count of 10 gives 5 new particles.
    for (int i = 0; i < count && m_Count < m_MaxParticles; ++i) {
        Particle& p = m_Particles[static_cast<size_t>(m_Count++)];
        // A direction within the cone around local +Y, uniform over the cap's area.
        float cosMax = std::cos(cone);
        // Equal steps in z cover equal areas of a sphere, so an even pick of z spreads directions
        // evenly. A cone of 25 degrees gives z from about 0.906 to 1; 180 degrees gives -1 to 1,
        // the whole sphere.
        float z = cosMax + (1.0f - cosMax) * Random::Value();
        float phi = Random::Range(0.0f, 2.0f * Math::PI);
        // Rounding can push z * z slightly over 1, and the max keeps the square root from giving
        // NaN.
        float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Vector3 dir = rot * Vector3(s * std::cos(phi), z, s * std::sin(phi));
        // The offset runs along the particle's own direction, so particles start inside the cone
        // and move straight outward.
        p.position = origin + dir * (m_Radius * Random::Value());
        p.velocity = dir * Random::Range(m_StartSpeed.x, m_StartSpeed.y);
        p.age = 0;
        // The floor keeps the age / lifetime ratio well defined, even when the range is 0 or
        // negative.
        p.lifetime = std::max(0.01f, Random::Range(m_StartLifetime.x, m_StartLifetime.y));
        p.startSize = Random::Range(m_StartSize.x, m_StartSize.y);
        p.rotation = Random::Range(0.0f, 360.0f);
        p.angularVelocity = Random::Range(m_StartRotationSpeed.x, m_StartRotationSpeed.y);
        p.startColor = m_StartColors.empty() ? Color::White()
                                             : m_StartColors[static_cast<size_t>(
                                                   Random::Range(0, static_cast<int>(m_StartColors.size())))];
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!m_Playing || dt <= 0)
        return;
    // Age and move the living; the dead are swapped out of the live range.
    const Vector3 gravity(0.0f, -9.81f * m_GravityModifier, 0.0f);
    // Dividing instead of subtracting keeps the factor between 0 and 1 for any drag of 0 or more,
    // so a long step cannot reverse the velocity. Drag 2 with a step of 0.5 s gives 0.5.
    const float drag = 1.0f / (1.0f + m_Drag * dt);
    for (int i = 0; i < m_Count;) {
        Particle& p = m_Particles[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle fills the gap and i stays put, so the moved one is still aged
            // in this step. Draw order therefore changes as particles die.
            p = m_Particles[static_cast<size_t>(--m_Count)];
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * drag;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    // Emission follows the movement pass, so new particles start at age 0 and first move in the
    // next step.
    if (m_Emitting) {
        m_Time += dt;
        // One long step can pass several bursts, and each of them fires. A burst at time 0 fires
        // in the first step.
        while (m_NextBurst < m_Bursts.size() && m_Bursts[m_NextBurst].m_Time <= m_Time)
            Emit(m_Bursts[m_NextBurst++].m_Count);
        // The fraction of a particle is carried over. At 10 per second and steps of 0.016 s the
        // carry grows by 0.16, so the seventh step reaches 1.12, emits one and keeps 0.12.
        m_EmitCarry += m_EmissionRate * dt;
        int n = static_cast<int>(m_EmitCarry);
        m_EmitCarry -= static_cast<float>(n);
        Emit(n);
        if (m_Time >= m_Duration) {
            if (m_Looping) {
                // Subtracting instead of zeroing keeps the overshoot, so loops do not drift: 1.01
                // s with a duration of 1 s continues at 0.01 s.
                m_Time -= m_Duration;
                m_NextBurst = 0;
            } else {
                m_Emitting = false;
            }
        }
    }
    FinishIfDone();
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

// The curve is read at the fraction of life used, 0 at birth and 1 at death; without keys the
// start size holds throughout.
float ParticleSystem::SizeOf(const Particle& p) const {
    float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    float k = m_SizeOverLifetime.Length() > 0 ? m_SizeOverLifetime.Evaluate(t) : 1.0f;
    return p.startSize * k;
}

// The tint fades from white to m_EndColor and multiplies the start colour. With an end alpha of 0,
// a start alpha of 0.8 is 0.4 at half life.
Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    Color over = Math::Lerp(Color::White(), m_EndColor, t);
    return {p.startColor.r * over.r, p.startColor.g * over.g, p.startColor.b * over.b,
            p.startColor.a * over.a};
}

} // namespace Engine
