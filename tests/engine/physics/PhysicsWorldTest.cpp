/*
 * Tests the simulation itself through body handles, with no scene or components around it. Each
 * test fills a description, creates bodies, then changes them and steps the world by a fixed time.
 * Poses and speeds are read back from the handles, while enters and exits come from two lists that
 * hold the events of the latest step only, so they must be read before stepping again. Changes
 * that end an overlap between steps are queued and appear in the next step's exits unless they are
 * taken out first.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Expected distances follow from this value: at 5 units per second a body moves 0.1 per step.
constexpr float DT = 1.0f / 50.0f;

// Gravity and mass keep their defaults. Bodies fall unless the test clears useGravity or sets the
// world's gravity to zero.
BodyDesc Dynamic(Vector3 position, Vector3 size = Vector3(1.0f)) {
    BodyDesc d;
    d.type = BodyType::Dynamic;
    d.position = position;
    d.boxSize = size;
    return d;
}

// The type is not set, so this helper relies on a new BodyDesc describing a static body.
BodyDesc StaticBox(Vector3 position, Vector3 size, bool trigger = false) {
    BodyDesc d;
    d.position = position;
    d.boxSize = size;
    d.isTrigger = trigger;
    return d;
}

struct Events {
    int enters = 0;
    int exits = 0;
};

// Counts the latest step only. A test that needs totals has to add them up after each step.
Events Count(const PhysicsWorld& world) {
    return {static_cast<int>(world.TriggerEnters().size()), static_cast<int>(world.TriggerExits().size())};
}

// Accepts the pair in either order, so callers need not know which body the world lists as a.
bool HasPair(const std::vector<TriggerPair>& list, BodyHandle x, BodyHandle y) {
    for (const TriggerPair& p : list)
        if ((p.a == x && p.b == y) || (p.a == y && p.b == x))
            return true;
    return false;
}

} // namespace

// --- motion ---

TEST(PhysicsWorld, ContinuousForceFollowsTheDragLaw) {
    struct Case {
        float mass, drag, force;
        bool gravity;
    };
    // The cases cover no drag, light and heavy bodies with drag, and gravity alone without a
    // force. For the second, acceleration is 4 / 2 = 2 and the terminal speed 2 / 0.5 = 4.
    const Case cases[] = {{1.0f, 0.0f, 10.0f, false},
                          {2.0f, 0.5f, 4.0f, false},
                          {0.5f, 2.0f, 1.0f, false},
                          {3.0f, 1.0f, 0.0f, true}};
    for (const Case& c : cases) {
        PhysicsWorld world;
        BodyDesc d = Dynamic({0, 10, 0});
        d.mass = c.mass;
        d.drag = c.drag;
        d.useGravity = c.gravity;
        BodyHandle body = world.CreateBody(d);
        // Gravity is added as an acceleration and is not divided by mass, unlike the force.
        const Vector3 accel = Vector3(c.force / c.mass, 0, 0) + (c.gravity ? world.Gravity() : Vector3(0.0f));
        Vector3 v(0.0f), x(0, 10, 0);
        for (int i = 0; i < 200; ++i) {
            world.AddForce(body, {c.force, 0, 0});
            world.Step(DT);
            // Speed is updated first and the position then uses the new speed. In the second case
            // the first step gives (0 + 2 * 0.02) / 1.01 = 0.0396. Swapping the two lines would
            // shift the expected position by a step's worth of motion.
            v = (v + accel * DT) / (1.0f + c.drag * DT);
            x += v * DT;
        }
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << " drag " << c.drag);
        EXPECT_NEAR(world.Velocity(body).x, v.x, 1e-3f);
        EXPECT_NEAR(world.Velocity(body).y, v.y, 1e-3f);
        EXPECT_NEAR(world.Position(body).x, x.x, 1e-2f);
        EXPECT_NEAR(world.Position(body).y, x.y, 1e-2f);
        // Without drag there is no terminal speed, and the division below would be by zero.
        if (c.drag > 0) {
            // Terminal speed is acceleration / drag; it is approached from below and never passed.
            const float cap = Math::Magnitude(accel) / c.drag;
            EXPECT_LE(Math::Magnitude(world.Velocity(body)), cap + 1e-4f);
            // After 200 steps the second case still lacks about 14% of its terminal speed; the
            // further 800 shrink that gap well below the 0.1% allowed.
            for (int i = 0; i < 800; ++i) {
                world.AddForce(body, {c.force, 0, 0});
                world.Step(DT);
            }
            EXPECT_NEAR(Math::Magnitude(world.Velocity(body)), cap, cap * 1e-3f);
        }
    }
}

TEST(PhysicsWorld, ForceActsOnlyInTheComingStep) {
    PhysicsWorld world;
    BodyDesc d = Dynamic({0, 0, 0});
    d.useGravity = false;
    d.mass = 2.0f;
    BodyHandle body = world.CreateBody(d);
    world.AddForce(body, {6, 0, 0});
    // Adding a force must not touch the speed by itself; it waits for the step.
    EXPECT_EQ(world.Velocity(body).x, 0.0f);
    // A velocity set after the force still receives it: the force is applied in the step.
    world.SetVelocity(body, {0, 0, 1});
    world.Step(DT);
    // 6 / 2 = 3 units per second squared over one step of 0.02 adds 0.06 along x, while the speed
    // along z set in between is kept.
    EXPECT_NEAR(world.Velocity(body).x, 3.0f * DT, 1e-6f);
    EXPECT_NEAR(world.Velocity(body).z, 1.0f, 1e-6f);
    world.Step(DT);
    // The speed is still 0.06 and not 0.12: the force was used up by the previous step, and the
    // body just coasts.
    EXPECT_NEAR(world.Velocity(body).x, 3.0f * DT, 1e-6f);
}

TEST(PhysicsWorld, MoveRotationTakesEffectAtTheNextStep) {
    PhysicsWorld world;
    BodyDesc d = Dynamic({1, 2, 3});
    d.useGravity = false;
    d.boxCenter = {0, 0.5f, 0}; // turning happens about the pose, not the box centre
    BodyHandle body = world.CreateBody(d);
    const Quaternion target = Math::Euler(0, 90, 0);
    world.MoveRotation(body, target);
    EXPECT_LT(Math::Angle(world.Rotation(body), Math::Identity()), 1e-3f);
    world.Step(DT);
    EXPECT_LT(Math::Angle(world.Rotation(body), target), 1e-3f);
    EXPECT_NEAR(Math::Distance(world.Position(body), {1, 2, 3}), 0.0f, 1e-4f);
    world.Step(DT);
    // A second step must not turn the body further. The move is done once and leaves no spin
    // behind.
    EXPECT_LT(Math::Angle(world.Rotation(body), target), 1e-3f);
}

TEST(PhysicsWorld, RotationConstraintsHoldUnderAnOffCentrePush) {
    // A box overhanging a ledge by 0.3 tips about Z as it lands unless Z rotation is frozen.
    struct Case {
        bool x, y, z;
        bool tips;
    };
    // Freezing X alone does not help, because the tipping is about Z; freezing Z alone is enough.
    const Case cases[] = {{false, false, false, true},
                          {true, false, false, true},
                          {false, false, true, false},
                          {true, true, true, false}};
    for (const Case& c : cases) {
        PhysicsWorld world;
        world.CreateBody(StaticBox({0, 0, 0}, {2, 1, 2}));
        // The ledge's top is at 0.5 and the box's underside at 0.55, so it drops 0.05 before it
        // lands with its centre beyond the edge at x = 1.
        BodyDesc d = Dynamic({1.3f, 1.05f, 0});
        d.freezeRotationX = c.x;
        d.freezeRotationY = c.y;
        d.freezeRotationZ = c.z;
        BodyHandle box = world.CreateBody(d);
        float maxAngle = 0;
        for (int i = 0; i < 60; ++i) {
            world.Step(DT);
            // Keeps the largest angle of the whole run, since a box that tips and tumbles could be
            // near its starting rotation again at the last step.
            maxAngle = std::max(maxAngle, Math::Angle(world.Rotation(box), Math::Identity()));
        }
        SCOPED_TRACE(testing::Message() << "freeze " << c.x << c.y << c.z);
        if (c.tips) {
            EXPECT_GT(maxAngle, 20.0f);
        } else {
            EXPECT_LT(maxAngle, 0.5f);
            EXPECT_LT(world.Position(box).y, 1.05f); // it did land
        }
    }
}

TEST(PhysicsWorld, KinematicBodyMovedByPoseCarriesWhatItTouches) {
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    BodyDesc k = Dynamic({0, 0, 0});
    k.type = BodyType::Kinematic;
    BodyHandle pusher = world.CreateBody(k);
    BodyHandle box = world.CreateBody(Dynamic({1.05f, 0, 0}));
    for (int i = 1; i <= 25; ++i) {
        // The pose is set before each step, so that the step can treat the change as motion. The
        // pusher advances 0.04 at a time and closes the gap of 0.05 in the second step.
        world.SetPose(pusher, {0.04f * static_cast<float>(i), 0, 0}, Math::Identity());
        world.Step(DT);
    }
    EXPECT_NEAR(world.Position(pusher).x, 1.0f, 1e-5f);
    // The pusher ends at x = 1, so unit boxes face to face put the other one at 2; the limit
    // allows 0.05 of overlap. A pusher that merely jumped through would leave the box behind.
    EXPECT_GT(world.Position(box).x, 1.95f);
}

TEST(PhysicsWorld, SimulationIsDeterministic) {
    auto run = [] {
        PhysicsWorld world;
        world.CreateBody(StaticBox({0, -0.5f, 0}, {20, 1, 20}));
        std::vector<BodyHandle> bodies;
        for (int i = 0; i < 12; ++i) {
            // Twelve boxes start at heights from 1 to 13.1 with small sideways offsets and
            // different turns, so they fall onto each other and make many uneven contacts.
            BodyDesc d = Dynamic({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                                  0.2f * static_cast<float>(i % 2)});
            d.rotation = Math::Euler(0, 17.0f * static_cast<float>(i), 5);
            bodies.push_back(world.CreateBody(d));
        }
        for (int i = 0; i < 120; ++i)
            world.Step(DT);
        std::vector<float> out;
        for (BodyHandle b : bodies) {
            Vector3 p = world.Position(b);
            Quaternion q = world.Rotation(b);
            // Seven numbers per body, with w first in the rotation. The check at the end rebuilds
            // the first body's rotation from entries 3 to 6 in this order.
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return out;
    };
    const std::vector<float> first = run();
    // Compared without a tolerance: two worlds built and stepped alike must agree to the last bit,
    // not just closely.
    EXPECT_EQ(first, run());
    // The tilted boxes landed and settled, so there was something to reproduce.
    const Quaternion settled(first[3], first[4], first[5], first[6]);
    // The first box started at a tilt of 5 degrees about Z. A rotation more than 2 degrees from
    // that shows that contacts have turned it.
    EXPECT_GT(Math::Angle(settled, Math::Euler(0, 0, 5)), 2.0f);
}

// --- layers and solid contacts ---

TEST(PhysicsWorld, LayersThatDoNotMeetPassThroughEachOther) {
    for (bool meet : {true, false}) {
        PhysicsWorld world;
        BodyDesc wall = StaticBox({0, 0, 0}, {1, 4, 4});
        wall.layer = 7;
        world.CreateBody(wall);
        BodyDesc d = Dynamic({-3, 0, 0});
        d.useGravity = false;
        d.layer = 3;
        BodyHandle mover = world.CreateBody(d);
        // Set as (7, 3) and read as (3, 7): the order of the layers must not matter. It is changed
        // after both bodies exist, so it applies to them as well.
        world.SetLayerCollision(7, 3, meet);
        EXPECT_EQ(world.LayersCollide(3, 7), meet);
        world.SetVelocity(mover, {5, 0, 0});
        // 75 steps cover 7.5 units, enough to go from x = -3 to 4.5 when nothing is in the way.
        for (int i = 0; i < 75; ++i)
            world.Step(DT);
        SCOPED_TRACE(meet ? "layers meet" : "layers do not meet");
        if (meet) {
            // Stopped against the wall's face, without bouncing back.
            EXPECT_NEAR(world.Position(mover).x, -1.0f, 0.02f);
            // The speed is checked too, as a body that bounced could happen to be near the wall at
            // the last step.
            EXPECT_NEAR(world.Velocity(mover).x, 0.0f, 0.05f);
        } else
            EXPECT_GT(world.Position(mover).x, 3.0f);
    }
}

TEST(PhysicsWorld, TriggersAreNotSolid) {
    PhysicsWorld world;
    world.CreateBody(StaticBox({0, 0, 0}, {1, 4, 4}, true));
    BodyDesc d = Dynamic({-3, 0, 0});
    d.useGravity = false;
    BodyHandle mover = world.CreateBody(d);
    world.SetVelocity(mover, {5, 0, 0});
    for (int i = 0; i < 75; ++i)
        world.Step(DT);
    // The full distance of 7.5 within 0.001 shows that the trigger neither stopped nor slowed the
    // body.
    EXPECT_NEAR(world.Position(mover).x, -3.0f + 5.0f * 75 * DT, 1e-3f);
}

// --- triggers ---

TEST(PhysicsWorld, WalkingThroughATriggerEntersOnceAndLeavesOnce) {
    enum class Mover { DynamicSolid, KinematicSolid, DynamicTriggerThroughSolid };
    for (Mover kind : {Mover::DynamicSolid, Mover::KinematicSolid, Mover::DynamicTriggerThroughSolid}) {
        PhysicsWorld world;
        int fieldTag = 1, moverTag = 2;
        // Exactly one side is the trigger: the field for the two solid movers, and the mover
        // itself in the last kind, where the field is solid and must still let it through.
        BodyDesc fd = StaticBox({0, 0, 0}, {2, 2, 2}, kind != Mover::DynamicTriggerThroughSolid);
        fd.userData = &fieldTag;
        BodyHandle field = world.CreateBody(fd);
        BodyDesc md = Dynamic({-5, 0, 0});
        md.useGravity = false;
        md.userData = &moverTag;
        md.isTrigger = kind == Mover::DynamicTriggerThroughSolid;
        if (kind == Mover::KinematicSolid)
            md.type = BodyType::Kinematic;
        BodyHandle mover = world.CreateBody(md);
        world.SetVelocity(mover, {5, 0, 0});
        Events total;
        int enterStep = -1, exitStep = -1;
        for (int i = 0; i < 100; ++i) {
            // The kinematic mover is placed by pose at the position the others reach through their
            // speed, so one set of expected step numbers fits all three kinds.
            if (kind == Mover::KinematicSolid)
                world.SetPose(mover, {-5.0f + 5.0f * DT * static_cast<float>(i + 1), 0, 0}, Math::Identity());
            world.Step(DT);
            Events e = Count(world);
            if (e.enters) {
                enterStep = i;
                // The field is a in all three kinds, even where the mover is the trigger, so a is
                // not simply the trigger's side. ASSERT guards the reads of the same entry below.
                ASSERT_EQ(world.TriggerEnters()[0].a, field);
                EXPECT_EQ(world.TriggerEnters()[0].b, mover);
                EXPECT_EQ(world.TriggerEnters()[0].userA, &fieldTag);
                EXPECT_EQ(world.TriggerEnters()[0].userB, &moverTag);
            }
            if (e.exits)
                exitStep = i;
            // Summed over the run, because a repeated enter in a later step would be missed if
            // only the last step were counted.
            total.enters += e.enters;
            total.exits += e.exits;
        }
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(total.enters, 1);
        EXPECT_EQ(total.exits, 1);
        // Faces touch at x = -1.5 (t = 0.7 s) and part at x = 1.5 (t = 1.3 s).
        EXPECT_NEAR(enterStep, 34, 1);
        // Step i ends at x = -5 + 0.1 * (i + 1), which gives -1.5 for i = 34 and 1.5 for i = 64.
        // The exit needs the faces to have parted, hence one step later; the tolerance covers
        // rounding at the contact.
        EXPECT_NEAR(exitStep, 65, 1);
        EXPECT_EQ(world.OverlapCount(), 0);
    }
}

TEST(PhysicsWorld, TriggerOverlapsFollowTheLayerMatrix) {
    PhysicsWorld world;
    BodyDesc fd = StaticBox({0, 0, 0}, {4, 4, 4}, true);
    fd.layer = 7;
    BodyHandle field = world.CreateBody(fd);
    BodyDesc md = Dynamic({0, 0, 0});
    md.useGravity = false;
    md.layer = 3;
    BodyHandle mover = world.CreateBody(md);
    world.SetLayerCollision(3, 7, false);
    // The mover rests in the middle of the field all the time, so nothing but the layer matrix
    // holds the enter back.
    for (int i = 0; i < 5; ++i) {
        world.Step(DT);
        EXPECT_EQ(Count(world).enters, 0);
    }
    // The matrix is live: the overlap starts once the layers meet, and ends when the body's
    // layer changes to one that does not.
    world.SetLayerCollision(7, 3, true);
    world.Step(DT);
    EXPECT_TRUE(HasPair(world.TriggerEnters(), field, mover));
    // Layers 7 and 6 are separated before the body changes over, so the step sees it arrive on a
    // layer that no longer meets the field.
    world.SetLayerCollision(7, 6, false);
    world.SetLayer(mover, 6);
    world.Step(DT);
    EXPECT_TRUE(HasPair(world.TriggerExits(), field, mover));
}

TEST(PhysicsWorld, OnlyPairsWithAMovingBodyReport) {
    PhysicsWorld world;
    BodyHandle trigger = world.CreateBody(StaticBox({0, 0, 0}, {4, 4, 4}, true));
    BodyHandle wall = world.CreateBody(StaticBox({0, 0, 0}, {1, 1, 1}));
    BodyHandle otherTrigger = world.CreateBody(StaticBox({1, 0, 0}, {1, 1, 1}, true));
    BodyHandle solidMover = world.CreateBody(Dynamic({3, 0, 0}));
    // This trigger covers x from -1.3 to -0.3, so it reaches into the large trigger and the wall,
    // which begins at -0.5, but not into the small trigger, which begins at 0.5.
    BodyDesc td = Dynamic({-0.8f, 0, 0});
    td.isTrigger = true;
    BodyHandle triggerMover = world.CreateBody(td);
    world.SetGravity({0, 0, 0});
    world.Step(DT);
    const auto& enters = world.TriggerEnters();
    // The next two pairs do overlap, but both bodies are static and cannot have moved into each
    // other, so they are not reported.
    EXPECT_FALSE(HasPair(enters, trigger, wall));
    EXPECT_FALSE(HasPair(enters, trigger, otherTrigger));
    EXPECT_FALSE(HasPair(enters, solidMover, wall)) << "solids do not report";
    EXPECT_TRUE(HasPair(enters, trigger, triggerMover)) << "trigger meets trigger";
    EXPECT_TRUE(HasPair(enters, triggerMover, wall));
    // Besides the two pairs found above nothing else may be listed.
    EXPECT_EQ(enters.size(), 2u);
}

TEST(PhysicsWorld, RotatedBoxesOverlapExactly) {
    // A cube turned 45° about Y, placed off the corner of an upright one: their bounds overlap in
    // every case, the boxes only when the turned cube's face comes within the corner's reach
    // (0.707 along the diagonal).
    struct Case {
        float offset;
        bool overlap;
    };
    // The centres are offset * 1.414 apart along the diagonal, and the boxes touch at 0.707 + 0.5
    // = 1.207. An offset of 1.0 gives 1.414 and a gap; 0.8 gives 1.131 and an overlap.
    const Case cases[] = {{1.0f, false}, {0.8f, true}};
    for (const Case& c : cases) {
        PhysicsWorld world;
        world.CreateBody(StaticBox({0, 0, 0}, {1, 1, 1}, true));
        BodyDesc m = Dynamic({c.offset, 0, c.offset});
        m.useGravity = false;
        m.rotation = Math::Euler(0, 45, 0);
        world.CreateBody(m);
        world.Step(DT);
        EXPECT_EQ(world.OverlapCount(), c.overlap ? 1 : 0) << c.offset;
    }
}

TEST(PhysicsWorld, DisabledTriggerReportsEnterAgainWhenEnabled) {
    PhysicsWorld world;
    BodyHandle trigger = world.CreateBody(StaticBox({0, 0, 0}, {4, 4, 4}, true));
    BodyDesc md = Dynamic({0, 0, 0});
    md.useGravity = false;
    BodyHandle body = world.CreateBody(md);
    world.Step(DT);
    ASSERT_TRUE(HasPair(world.TriggerEnters(), trigger, body));

    // Off and on between two steps: the step reports the exit, then the enter.
    world.SetEnabled(trigger, false);
    EXPECT_FALSE(world.IsEnabled(trigger));
    world.SetEnabled(trigger, true);
    // The overlap is there before and after, yet both events must appear: the exit queued by
    // switching off is not cancelled by switching on again.
    world.Step(DT);
    EXPECT_TRUE(HasPair(world.TriggerExits(), trigger, body));
    EXPECT_TRUE(HasPair(world.TriggerEnters(), trigger, body));

    // Off for a step: exit, nothing while off, enter when back.
    world.SetEnabled(trigger, false);
    world.Step(DT);
    EXPECT_TRUE(HasPair(world.TriggerExits(), trigger, body));
    // The exit was reported in the step before; while the trigger stays off there is nothing new
    // to tell.
    world.Step(DT);
    EXPECT_EQ(Count(world).enters + Count(world).exits, 0);
    world.SetEnabled(trigger, true);
    world.Step(DT);
    EXPECT_TRUE(HasPair(world.TriggerEnters(), trigger, body));
    EXPECT_EQ(Count(world).exits, 0);
}

TEST(PhysicsWorld, RemovedBodyLeavesItsTriggers) {
    PhysicsWorld world;
    int bodyTag = 7;
    BodyHandle a = world.CreateBody(StaticBox({0, 0, 0}, {4, 4, 4}, true));
    BodyHandle b = world.CreateBody(StaticBox({5, 0, 0}, {4, 4, 4}, true));
    // The body covers x from 2 to 3, just between the first trigger, which ends at 2, and the
    // second, which begins at 3. Faces that only touch count as an overlap here, so it enters
    // both.
    BodyDesc md = Dynamic({2.5f, 0, 0});
    md.useGravity = false;
    md.userData = &bodyTag;
    BodyHandle body = world.CreateBody(md);
    world.Step(DT);
    ASSERT_EQ(Count(world).enters, 2);

    world.DestroyBody(body);
    // The handle is invalid at once, although the exits are reported only by the next step.
    EXPECT_FALSE(world.IsValid(body));
    world.Step(DT);
    ASSERT_EQ(Count(world).exits, 2);
    // The exit lists still carry the old handle, so a receiver can match it to the earlier enter,
    // but it must not use it to query the world.
    EXPECT_TRUE(HasPair(world.TriggerExits(), a, body));
    EXPECT_TRUE(HasPair(world.TriggerExits(), b, body));
    EXPECT_EQ(world.TriggerExits()[0].userB, &bodyTag) << "the user data outlives the body";
    world.Step(DT);
    EXPECT_EQ(Count(world).exits, 0);
}

TEST(PhysicsWorld, QueuedExitsCanBeTakenAtOnce) {
    PhysicsWorld world;
    BodyHandle trigger = world.CreateBody(StaticBox({0, 0, 0}, {4, 4, 4}, true));
    BodyDesc md = Dynamic({0, 0, 0});
    md.useGravity = false;
    BodyHandle body = world.CreateBody(md);
    world.Step(DT);
    world.SetEnabled(body, false);
    std::vector<TriggerPair> taken;
    // Moves the waiting exits out without a step, so a caller can deliver them immediately. Taking
    // them empties the queue, which is why the step below reports none.
    world.TakeQueuedExits(taken);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(HasPair(taken, trigger, body));
    world.Step(DT);
    EXPECT_EQ(Count(world).exits, 0);
}

TEST(PhysicsWorld, ChangingTypeOrBoxKeepsTheOverlap) {
    PhysicsWorld world;
    world.CreateBody(StaticBox({0, 0, 0}, {4, 4, 4}, true));
    BodyDesc md = Dynamic({0, 0, 0});
    md.useGravity = false;
    BodyHandle body = world.CreateBody(md);
    world.Step(DT);
    ASSERT_EQ(Count(world).enters, 1);
    world.SetType(body, BodyType::Kinematic);
    // The new box of size 2 centred at y = 0.5 still lies inside the trigger. Replacing type and
    // shape must not look like leaving and entering again.
    world.SetBox(body, true, {0, 0.5f, 0}, {2, 2, 2});
    world.Step(DT);
    EXPECT_EQ(Count(world).enters + Count(world).exits, 0);
    // A new box centre shifts the shape only, not the body's position.
    EXPECT_NEAR(Math::Distance(world.Position(body), {0, 0, 0}), 0.0f, 1e-5f);
    // Becoming static leaves the trigger: two static bodies do not meet.
    world.SetType(body, BodyType::Static);
    world.Step(DT);
    EXPECT_EQ(Count(world).exits, 1);
}

TEST(PhysicsWorld, UnknownHandlesAreReportedAndIgnored) {
    PhysicsWorld world;
    BodyHandle body = world.CreateBody(Dynamic({0, 0, 0}));
    world.DestroyBody(body);
    // The capture starts after the valid destroy, so it counts only the calls made with the dead
    // handle.
    LogCapture log;
    world.SetVelocity(body, {1, 0, 0});
    // A read through a dead handle gives zero as well as an error; the write before it has no
    // effect.
    EXPECT_EQ(world.Velocity(body), Vector3(0.0f));
    world.DestroyBody(body);
    // One error each for the write, the read and the second destroy.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SetVelocity"));
    // Valid layers end at LAYER_COUNT - 1, so this index is the first one outside. The call is
    // refused and, as the check below samples, layer 3 keeps its setting.
    world.SetLayerCollision(3, PhysicsWorld::LAYER_COUNT, false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SetLayerCollision"));
    EXPECT_TRUE(world.LayersCollide(3, 3));
}
