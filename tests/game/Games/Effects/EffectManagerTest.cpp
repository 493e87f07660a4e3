/*
 * These tests play effects through an EffectManager and watch how its pools of instances grow, are
 * reused and are emptied. PlayEffect picks the pool of the given type, takes the first idle
 * instance or builds one from the type's template, and activates it; the particle system's stop or
 * a lifetime later makes it inactive, which is what marks it as idle. Most tests use small
 * templates written to temporary assets, so that the timing is known exactly. The last fixture
 * clears the asset caches and plays the game effects from the real table instead.
 */
#include "Games/Effects/EffectManager.h"
#include "Games/Effects/Effect.h"
#include "Games/Effects/EffectParam.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Template.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>

using namespace Engine;
using Games::Effects::Effect;
using Games::Effects::EffectManager;
using Games::Effects::EffectParam;
using EffectType = EffectParam::EffectType;

namespace {

// A burst of 5 particles living 0.5 s from a system that emits for 0.5 s.
std::string BurstTemplate(const std::string& name, float lifetime = 0.5f, float duration = 0.5f) {
    // The two ends of the lifetime range are equal, so all five particles die together and the
    // moment an instance ends can be computed. The 30 degree rotation gives the placement test a
    // template rotation to look for. No stop action is given here; the tests check that a played
    // instance has Callback.
    return R"({"name": ")" + name + R"(", "rotation": [30, 0, 0], "components": [{"type": "ParticleSystem",
        "m_Duration": )" +
           std::to_string(duration) +
           R"(, "m_EmissionRate": 0, "m_Bursts": [{"m_Time": 0, "m_Count": 5}],
        "m_StartLifetime": [)" +
           std::to_string(lifetime) + ", " + std::to_string(lifetime) + "]}]}";
}

// None has a template of its own, ObjectComplete has none, NonPlayerAppearance is past the end.
const char* TABLE = R"({"type": "EffectParam", "m_Effects": [
    {"m_EffectTemplate": "Templates/Zero"},
    {"m_EffectTemplate": "Templates/Burst"},
    {"m_EffectTemplate": null},
    {"m_EffectTemplate": "Templates/Long"}]})";

// The value of an EffectType is the index into m_Effects, so these constants pick the second,
// third and fourth entries of the table: the short burst, the null entry and the 5 second one.
constexpr EffectType BURST = EffectType::ObjectAppearance;
constexpr EffectType NO_TEMPLATE = EffectType::ObjectComplete;
constexpr EffectType LONG = EffectType::ObjectComplete2;

class EffectManagerTest : public TestSupport::WorldTest {
protected:
    // The templates and the parameter file are written before the manager is instantiated, because
    // its template refers to the parameters by path.
    EffectManagerTest() {
        m_Assets.Write("Templates/Zero.json", BurstTemplate("Zero"));
        m_Assets.Write("Templates/Burst.json", BurstTemplate("Burst"));
        m_Assets.Write("Templates/Long.json", BurstTemplate("Long", 5.0f, 5.0f));
        m_Assets.Write("Params/EffectParam.json", TABLE);
        auto tmpl = Template::FromText("EffectManager.json", R"({"name": "EffectManager", "components": [
            {"type": "EffectManager", "m_EffectParam": "Params/EffectParam"}]})");
        m_Manager = Instantiate(*tmpl)->GetComponent<EffectManager>();
    }

    // FindPool gives null for a type without a pool, for instance one not played yet. This helper
    // counts that as 0, so a test that must tell no pool from an empty one calls FindPool
    // directly.
    size_t PoolSize(EffectType type) const {
        const EffectManager::Pool* pool = m_Manager->FindPool(type);
        return pool ? pool->size() : 0;
    }
    // Looks at the object's own flag, not at whether its parents are active. An instance hidden by
    // its parent therefore still counts as busy.
    static bool InUse(const Effect* effect) { return effect->GetSceneObject()->ActiveSelf(); }

    TestSupport::TempAssets m_Assets;
    EffectManager* m_Manager = nullptr;
};

} // namespace

TEST_F(EffectManagerTest, PoolsGrowOnlyWhileEveryInstanceIsBusyAndReuseTheFirstIdleOne) {
    EXPECT_EQ(m_Manager->FindPool(BURST), nullptr);
    Effect* first = m_Manager->PlayEffect(BURST, {0, 1, 0}, nullptr, 0.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PoolSize(BURST), 1u);
    EXPECT_TRUE(InUse(first));
    EXPECT_EQ(first->EffectType(), BURST);
    EXPECT_EQ(first->GetTransform()->Position(), Vector3(0, 1, 0));

    // Half of the first burst's 0.5 seconds has passed, so its instance is still busy and a second
    // one has to be built.
    RunSeconds(0.25f);
    Effect* second = m_Manager->PlayEffect(BURST, {0, 2, 0}, nullptr, 0.0f);
    EXPECT_NE(second, first) << "the first one is still playing";
    EXPECT_EQ(PoolSize(BURST), 2u);
    EXPECT_EQ(first->GetComponent<ParticleSystem>()->GetStopAction(), ParticleSystem::StopAction::Callback);

    // The first has died with its particles, the second plays on.
    RunSeconds(0.45f);
    // About 0.7 seconds after the first play, the first instance is past its 0.5 seconds while the
    // second is only 0.45 seconds old. Just one is idle, and the next play must return it without
    // growing the pool.
    ASSERT_FALSE(InUse(first));
    ASSERT_TRUE(InUse(second));
    EXPECT_EQ(m_Manager->PlayEffect(BURST, {0, 3, 0}, nullptr, 0.0f), first);

    // Both idle: list order decides.
    RunSeconds(1.5f);
    ASSERT_FALSE(InUse(first));
    ASSERT_FALSE(InUse(second));
    // The first play makes the first instance busy again, so the play right after it gets the
    // second one. The pool stays at two.
    EXPECT_EQ(m_Manager->PlayEffect(BURST, {0, 4, 0}, nullptr, 0.0f), first);
    EXPECT_EQ(m_Manager->PlayEffect(BURST, {0, 5, 0}, nullptr, 0.0f), second);
    EXPECT_EQ(PoolSize(BURST), 2u);
    EXPECT_EQ(PoolSize(LONG), 0u) << "each type has a pool of its own";
}

TEST_F(EffectManagerTest, AReusedInstanceKeepsItsStopActionAndItsWorldPlacementWhenMoved) {
    // The two parents differ in rotation and scale, so an instance that simply kept its local
    // values when moved from one to the other would visibly turn and grow.
    SceneObject* turned = SceneObject::Create("Turned");
    turned->GetTransform()->SetPosition({10, 0, 0});
    turned->GetTransform()->SetEulerAngles({0, 90, 0});
    SceneObject* scaled = SceneObject::Create("Scaled");
    scaled->GetTransform()->SetEulerAngles({0, 0, 45});
    scaled->GetTransform()->SetLocalScale({2, 2, 2});

    Effect* effect = m_Manager->PlayEffect(BURST, {10, 1, 0}, turned->GetTransform(), 0.0f);
    EXPECT_EQ(effect->GetTransform()->Parent(), turned->GetTransform());
    // The world rotation is the parent's 90 degree turn combined with the template's 30 degrees.
    // It is kept here to compare with the rotation after the move.
    const Quaternion placed = effect->GetTransform()->Rotation();
    EXPECT_LT(Math::Angle(placed, Math::Euler({0, 90, 0}) * Math::Euler({30, 0, 0})), 0.01f)
        << "a new instance takes the template's local placement under its parent";
    RunSeconds(1.5f);
    ASSERT_FALSE(InUse(effect));

    // The position passed in is a world position, also under a rotated and scaled parent. The
    // rotation stays as it was under the first parent, and the world scale stays 1, which under a
    // parent scaled by 2 takes a local scale of 0.5.
    EXPECT_EQ(m_Manager->PlayEffect(BURST, {1, 6, 1}, scaled->GetTransform(), 0.0f), effect);
    EXPECT_EQ(effect->GetTransform()->Parent(), scaled->GetTransform());
    EXPECT_LT(Math::Angle(effect->GetTransform()->Rotation(), placed), 0.01f);
    EXPECT_NEAR(effect->GetTransform()->LossyScale().x, 1.0f, 1e-4f);
    EXPECT_LT(Math::Distance(effect->GetTransform()->Position(), Vector3(1, 6, 1)), 1e-4f);

    // The stop action has to survive the reuse. It is the notification that makes the instance
    // inactive; without it the instance would stay busy after its second burst and could not be
    // used again.
    EXPECT_EQ(effect->GetComponent<ParticleSystem>()->GetStopAction(), ParticleSystem::StopAction::Callback);
    EXPECT_TRUE(effect->GetComponent<ParticleSystem>()->IsPlaying()) << "activation played it again";
    RunSeconds(1.5f);
    EXPECT_FALSE(InUse(effect)) << "and its stop notification ends it again";

    Effect* root = m_Manager->PlayEffect(BURST, {0, 0, 0}, nullptr, 0.0f);
    EXPECT_EQ(root, effect);
    EXPECT_EQ(root->GetTransform()->Parent(), nullptr) << "no parent puts it at the scene root";
}

// Being hidden is not the same as being finished. If a hidden instance were handed out again, it
// would be taken away from its parent and would be missing when that parent is shown again.
TEST_F(EffectManagerTest, AnInstanceUnderAnInactiveParentIsStillInUse) {
    SceneObject* holder = SceneObject::Create("Holder");
    Effect* hidden = m_Manager->PlayEffect(BURST, {0, 0, 0}, holder->GetTransform(), 0.0f);
    holder->SetActive(false);
    ASSERT_TRUE(hidden->GetSceneObject()->ActiveSelf());
    ASSERT_FALSE(hidden->GetSceneObject()->ActiveInHierarchy());

    Effect* other = m_Manager->PlayEffect(BURST, {0, 0, 0}, nullptr, 0.0f);
    EXPECT_NE(other, hidden);
    // Two seconds are far more than the 0.5 second burst needs, so the visible instance is idle by
    // now. The hidden one has not advanced, and the next play skips it although it comes first in
    // the list.
    RunSeconds(2.0f);
    EXPECT_TRUE(InUse(hidden)) << "its particles do not run, so it never finishes";
    EXPECT_EQ(m_Manager->PlayEffect(BURST, {0, 0, 0}, nullptr, 0.0f), other);
}

// Two instances of the same long effect run side by side, one with a lifetime of 2 seconds and one
// with 0, which means no time limit.
TEST_F(EffectManagerTest, ALifetimeEndsTheInstanceEvenWithParticlesAliveWithoutOneOnlyTheParticlesDo) {
    const float dt = 0.25f; // exact in binary: the frame that reaches 2 s is the eighth
    Effect* timed = m_Manager->PlayEffect(LONG, {0, 0, 0}, nullptr, 2.0f);
    Effect* untimed = m_Manager->PlayEffect(LONG, {0, 0, 0}, nullptr, 0.0f);
    // Seven frames of 0.25 seconds give 1.75 seconds, just short of the limit; the eighth reaches
    // 2 and ends the instance. Its particles live 5 seconds, so some must still be there, which
    // shows that the clock ended it and not the particles.
    Frames(7, dt);
    EXPECT_TRUE(InUse(timed));
    EXPECT_FLOAT_EQ(timed->ElapsedTime(), 1.75f);
    Frame(dt);
    EXPECT_FALSE(InUse(timed));
    EXPECT_GT(timed->GetComponent<ParticleSystem>()->ParticleCount(), 0);
    EXPECT_EQ(untimed->ElapsedTime(), 0.0f) << "no lifetime: no clock";

    Frames(10, dt); // 4.5 s: the 5 s particles live on
    EXPECT_TRUE(InUse(untimed));
    Frames(8, dt); // 6.5 s
    EXPECT_FALSE(InUse(untimed));

    // A reuse restarts the clock.
    EXPECT_EQ(m_Manager->PlayEffect(LONG, {0, 0, 0}, nullptr, 1.0f), timed);
    // The clock reads 0 again although the instance ran for 2 seconds before. Had the old time
    // been kept, the new 1 second lifetime would be over at once instead of after four frames.
    EXPECT_EQ(timed->ElapsedTime(), 0.0f);
    Frames(4, dt);
    EXPECT_FALSE(InUse(timed));
}

// The argument of Stop decides what happens to living particles. With true they are removed, and
// the instance is idle before the call returns, with no frame in between. With false they live on,
// so the instance stays busy until the last of them has died, within the 5.1 seconds run here.
TEST_F(EffectManagerTest, StopEndsTheInstanceThroughTheParticleSystem) {
    Effect* cleared = m_Manager->PlayEffect(LONG, {0, 0, 0}, nullptr, 0.0f);
    Effect* drained = m_Manager->PlayEffect(LONG, {0, 0, 0}, nullptr, 0.0f);
    Frame();
    cleared->Stop(true);
    EXPECT_FALSE(InUse(cleared)) << "cleared particles: stopped at once";
    drained->Stop(false);
    EXPECT_TRUE(InUse(drained)) << "the living particles run out first";
    RunSeconds(5.1f);
    EXPECT_FALSE(InUse(drained));
}

// A null entry in the table is a silent choice to show nothing, while an index outside the table
// is an error with two lines: first the bad number, then the missing template. Negative values
// take the same path as values past the end. A value without a name is printed as its number.
TEST_F(EffectManagerTest, TypesWithoutATemplateCreateNothing) {
    struct Case {
        EffectType type;
        bool creates;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {EffectType::None, true, {}},
        {NO_TEMPLATE, false, {}},
        {EffectType::NonPlayerAppearance,
         false,
         {"無効な番号です。EffectType[NonPlayerAppearance] (EffectParam has no effect at this index)",
          "エフェクト[NonPlayerAppearance]が登録されていません。 (no effect template is set for it; nothing "
          "is shown)"}},
        {static_cast<EffectType>(9),
         false,
         {"無効な番号です。EffectType[9] (EffectParam has no effect at this index)",
          "エフェクト[9]が登録されていません。 (no effect template is set for it; nothing is shown)"}},
        {static_cast<EffectType>(-1),
         false,
         {"無効な番号です。EffectType[-1] (EffectParam has no effect at this index)",
          "エフェクト[-1]が登録されていません。 (no effect template is set for it; nothing is shown)"}},
    };
    for (const Case& c : cases) {
        const std::string name = EffectParam::EffectTypeName(c.type);
        // A new capture for each case keeps the lines of earlier cases out, so their number and
        // order can be compared exactly.
        LogCapture log;
        Effect* effect = m_Manager->PlayEffect(c.type, {0, 0, 0}, nullptr, 0.0f);
        EXPECT_EQ(effect != nullptr, c.creates) << name;
        if (effect) {
            EXPECT_EQ(effect->GetSceneObject()->Name(), "Zero(Clone)") << "element 0 belongs to None";
        }
        ASSERT_EQ(log.Lines().size(), c.errors.size()) << name;
        for (size_t i = 0; i < c.errors.size(); ++i) {
            EXPECT_EQ(log.Lines()[i].level, LogLevel::Error) << name;
            EXPECT_EQ(log.Lines()[i].text, c.errors[i]) << name;
        }
        // A failed play must not leave an instance behind; for the types that create nothing the
        // count stays 0.
        EXPECT_EQ(PoolSize(c.type), c.creates ? 1u : 0u) << name;
    }
}

TEST_F(EffectManagerTest, ClearDestroysTheInstancesAndTheNextPlayBuildsAnew) {
    Effect* burst = m_Manager->PlayEffect(BURST, {0, 0, 0}, nullptr, 0.0f);
    Effect* idle = m_Manager->PlayEffect(LONG, {0, 0, 0}, nullptr, 0.0f);
    idle->Stop(true);
    // A Ref turns false once its object is destroyed, so these can still be tested after the
    // frame, when the plain pointers must no longer be used.
    Ref<Effect> burstRef(burst), idleRef(idle);

    LogCapture log;
    // The pools are gone as soon as Clear returns, but the instances are destroyed only later in
    // the frame. Between the two a new pool of the same type can already exist, and the old
    // instances must not remove anything from it.
    m_Manager->Clear();
    EXPECT_EQ(m_Manager->FindPool(BURST), nullptr);
    EXPECT_EQ(m_Manager->FindPool(LONG), nullptr);
    // Played before the end of the frame: the old instances' own removal must not touch it.
    Effect* fresh = m_Manager->PlayEffect(BURST, {0, 0, 0}, nullptr, 0.0f);
    Frame();
    EXPECT_FALSE(burstRef) << "active and idle instances are both destroyed";
    EXPECT_FALSE(idleRef);
    ASSERT_NE(fresh, nullptr);
    // Exactly one entry shows that the fresh instance is still in its pool after the old ones were
    // removed.
    EXPECT_EQ(PoolSize(BURST), 1u);
    EXPECT_TRUE(InUse(fresh));
    Effect* rebuilt = m_Manager->PlayEffect(LONG, {0, 0, 0}, nullptr, 0.0f);
    EXPECT_NE(rebuilt, nullptr);
    EXPECT_EQ(PoolSize(LONG), 1u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EffectManagerTest, AnInstanceDestroyedWithItsParentLeavesItsPool) {
    SceneObject* parent = SceneObject::Create("Parent");
    Effect* doomed = m_Manager->PlayEffect(LONG, {0, 0, 0}, parent->GetTransform(), 0.0f);
    Effect* kept = m_Manager->PlayEffect(LONG, {0, 0, 0}, nullptr, 0.0f);
    ASSERT_NE(doomed, kept);
    // Destroying the parent takes the child instance with it without the manager being asked. The
    // frame lets the destruction finish; after it the pool must hold only the instance that had no
    // parent, or a later play could pick a destroyed one.
    World().Destroy(parent);
    Frame();
    ASSERT_EQ(PoolSize(LONG), 1u);
    EXPECT_EQ(m_Manager->FindPool(LONG)->front().Get(), kept);
}

// The shipped table and templates, as the complete directors use them.
class EffectParamData : public TestSupport::WorldTest {
protected:
    // The other fixture uses the same path, Params/EffectParam, for its own small table. The
    // caches are cleared so that a copy loaded from there is not taken for the real one; the
    // destructor does the same so that nothing loaded here reaches later tests.
    EffectParamData() {
        Assets::ClearCache();
        Template::ClearCache();
    }
    ~EffectParamData() override {
        Assets::ClearCache();
        Template::ClearCache();
    }
};

TEST_F(EffectParamData, EveryGameEffectBurstsOnceAndGoesIdleByItself) {
    // The capture begins before the manager is built, so messages from loading the table and the
    // templates count against the empty log expected at the end.
    LogCapture log;
    auto tmpl = Template::FromText("EffectManager.json", R"({"name": "EffectManager", "components": [
        {"type": "EffectManager", "m_EffectParam": "Params/EffectParam"}]})");
    EffectManager* manager = Instantiate(*tmpl)->GetComponent<EffectManager>();
    ASSERT_NE(manager, nullptr);

    for (EffectType type : {EffectType::ObjectAppearance, EffectType::ObjectComplete,
                            EffectType::ObjectComplete2, EffectType::NonPlayerAppearance}) {
        const std::string name = EffectParam::EffectTypeName(type);
        SceneObject* root = SceneObject::Create("Root");
        // With a lifetime of 0 no clock ends the effect. It has to stop by itself, which a looping
        // particle system would not do.
        Effect* effect = manager->PlayEffect(type, {0, 0, 0}, root->GetTransform(), 0.0f);
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_EQ(effect->GetSceneObject()->Name(), name + "(Clone)");
        auto* particles = effect->GetComponent<ParticleSystem>();
        ASSERT_NE(particles, nullptr) << name;
        EXPECT_TRUE(particles->IsPlaying()) << name << " plays on activation";
        Frame();
        EXPECT_GT(particles->ParticleCount(), 10) << name << " bursts at once";
        // The limit of 240 frames keeps an effect that does not end from hanging the test; the
        // check after the loop then fails for it.
        for (int i = 0; i < 60 * 4 && effect->GetSceneObject()->ActiveSelf(); ++i)
            Frame();
        EXPECT_FALSE(effect->GetSceneObject()->ActiveSelf()) << name << " is not looping";
        World().Destroy(root);
        Frame();
        // The pool itself still exists after its only instance went with the root, so FindPool is
        // not null here and the size is 0.
        EXPECT_EQ(manager->FindPool(type)->size(), 0u) << name;
    }
    EXPECT_TRUE(log.Lines().empty());
}
