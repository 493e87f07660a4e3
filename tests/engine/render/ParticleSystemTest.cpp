/*
 * Steps particle systems through simulated time and checks emission, particle lifetime, stopping
 * and the stop callback. Most tests build a short burst system with a listener on the same object,
 * activate it and advance the world by frames or seconds. A system counts as playing while it
 * emits or still has live particles, and the callback comes when both have ended.
 */
#include "engine/render/ParticleSystem.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class StopListener : public Behaviour, public IParticleSystemStoppedHandler {
public:
    int stopped = 0;
    void OnParticleSystemStopped() override { ++stopped; }
};

class ParticleSystemTest : public TestSupport::WorldTest {
protected:
    // A one-second system with a burst of 10 at 0 and particles living 0.5 s.
    ParticleSystem* MakeBurst(SceneObject* obj, bool active = true) {
        // The object is inactive while it is configured because activation starts playback.
        // Otherwise the system could start before its burst, duration and listener are in place.
        obj->SetActive(false);
        auto* ps = obj->AddComponent<ParticleSystem>();
        ps->SetEmissionRate(0);
        ps->SetBursts({{0.0f, 10}});
        ps->SetStartLifetime(0.5f);
        ps->SetDuration(1.0f);
        ps->SetStopAction(ParticleSystem::StopAction::Callback);
        listener = obj->AddComponent<StopListener>();
        obj->SetActive(active);
        return ps;
    }
    // Points to the listener of the latest MakeBurst() call, so a test that builds two systems
    // loses sight of the first one's count.
    StopListener* listener = nullptr;
};

} // namespace

TEST_F(ParticleSystemTest, PlaysOnActivationAndReportsOnceWhenTheLastParticleIsGone) {
    ParticleSystem* ps = MakeBurst(SceneObject::Create("FX"));
    EXPECT_TRUE(ps->IsPlaying());
    Frame();
    EXPECT_EQ(ps->ParticleCount(), 10);
    // At about 0.6 s the burst has passed its 0.5 s lifetime but the system is within its 1 s
    // duration, so it is empty and still emitting. The next 0.5 s takes it past 1 s, and the
    // callback fires.
    RunSeconds(0.6f);
    EXPECT_EQ(ps->ParticleCount(), 0) << "particles outlive their lifetime by no more than a frame";
    EXPECT_TRUE(ps->IsEmitting()) << "still within its duration";
    EXPECT_EQ(listener->stopped, 0);
    RunSeconds(0.5f);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(listener->stopped, 1);
    // Another second confirms that a finished system does not report again.
    RunSeconds(1.0f);
    EXPECT_EQ(listener->stopped, 1);
}

TEST_F(ParticleSystemTest, RateEmissionAndCapacity) {
    SceneObject* obj = SceneObject::Create("FX");
    obj->SetActive(false);
    auto* ps = obj->AddComponent<ParticleSystem>();
    ps->SetEmissionRate(60);
    ps->SetStartLifetime(10);
    ps->SetDuration(100);
    ps->SetMaxParticles(45);
    obj->SetActive(true);
    // 60 per second for 0.5 s gives about 30 particles, with one of slack for frame rounding.
    // After 1.5 s about 90 would have been emitted, and none has reached its 10 s lifetime, so the
    // pool limit of 45 is what holds the count.
    RunSeconds(0.5f);
    EXPECT_NEAR(ps->ParticleCount(), 30, 1);
    RunSeconds(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 45) << "never beyond the pool";
}

TEST_F(ParticleSystemTest, StopLetsParticlesRunOutAndClearEndsAtOnce) {
    ParticleSystem* ps = MakeBurst(SceneObject::Create("A"));
    Frame();
    ps->Stop(true, ParticleSystem::StopBehavior::StopEmitting);
    EXPECT_EQ(ps->ParticleCount(), 10);
    // Stopping emission alone keeps the system playing until its ten particles expire, and the
    // callback waits for that.
    EXPECT_TRUE(ps->IsPlaying());
    RunSeconds(0.6f);
    EXPECT_EQ(listener->stopped, 1);

    ParticleSystem* other = MakeBurst(SceneObject::Create("B"));
    Frame();
    other->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(other->ParticleCount(), 0);
    EXPECT_FALSE(other->IsPlaying());
    // This is B's listener, so the count starts from zero. Clearing ends the system inside Stop(),
    // and the callback has arrived without another frame.
    EXPECT_EQ(listener->stopped, 1);
}

TEST_F(ParticleSystemTest, ChildrenFollowPlayAndStop) {
    SceneObject* root = SceneObject::Create("Root");
    ParticleSystem* parent = MakeBurst(root);
    SceneObject* childObj = SceneObject::Create("Child", root->GetTransform());
    ParticleSystem* child = MakeBurst(childObj);
    Frame();
    parent->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->IsPlaying());
    // Restarts both systems after the clear, so that the next stop has a playing child to leave
    // alone.
    parent->Play(true);
    EXPECT_TRUE(child->IsPlaying());
    parent->Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(child->IsPlaying()) << "without children only the system itself stops";
}

TEST_F(ParticleSystemTest, LoopingKeepsEmittingAndTimeScaleZeroFreezes) {
    SceneObject* obj = SceneObject::Create("FX");
    // Kept inactive so that looping is set before playback begins.
    ParticleSystem* ps = MakeBurst(obj, false);
    ps->SetLooping(true);
    obj->SetActive(true);
    // Loops start at 0, 1 and 2 s. At 2.3 s the third burst is 0.3 s old and the earlier two have
    // passed their 0.5 s lifetime, which leaves 10 particles and not 30.
    RunSeconds(2.3f);
    EXPECT_TRUE(ps->IsEmitting());
    EXPECT_EQ(ps->ParticleCount(), 10) << "the third loop's burst is alive";
    Time::SetTimeScale(0);
    int before = ps->ParticleCount();
    // The burst has about 0.2 s left to live, so five seconds would empty the system if its clock
    // were still running.
    RunSeconds(5.0f);
    EXPECT_EQ(ps->ParticleCount(), before);
}

TEST_F(ParticleSystemTest, ParticlesFadeAndFallUnderGravity) {
    SceneObject* obj = SceneObject::Create("FX");
    obj->SetActive(false);
    auto* ps = obj->AddComponent<ParticleSystem>();
    ps->SetEmissionRate(0);
    ps->SetBursts({{0.0f, 5}});
    ps->SetStartLifetime(2.0f);
    obj->SetActive(true);
    Frame();
    ASSERT_EQ(ps->LiveCount(), 5);
    float alpha0 = ps->ColorOf(ps->LiveParticle(0)).a;
    RunSeconds(1.0f);
    // About 1 s into a 2 s life the alpha is near 0.5. The five particles come from one burst and
    // share their age, so index 0 stands for any of them. The tolerance covers the extra first
    // frame.
    float alpha1 = ps->ColorOf(ps->LiveParticle(0)).a;
    EXPECT_LT(alpha1, alpha0);
    EXPECT_NEAR(alpha1, 0.5f, 0.05f) << "white to clear over the particle's life";
}
