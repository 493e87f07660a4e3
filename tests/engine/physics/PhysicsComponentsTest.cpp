/*
 * Exercises box colliders, rigidbodies and trigger callbacks by running whole frames of a small
 * test world and comparing what happened with exact expectations. Helpers build the boxes and
 * attach logs that store trigger callbacks as text, so a test can check their order as well as
 * their number. Tests mostly place objects by hand, advance time frame by frame, then read logs,
 * transforms and bodies. Some step physics directly, without a frame, to see what happens to
 * callbacks whose receiver has not started. Destruction takes effect at the end of a frame, so
 * tests that rebuild their objects run one more frame before going on.
 */
#include "engine/app/FrameSchedule.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "support/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace {

constexpr int PLAYER = 3;
// The number itself matters here: the layer matrix test writes this layer as "6" in its data, both
// as a row key and as an entry.
constexpr int BLOCK = 6;
constexpr int BLOCK_FIELD = 7;
// Length of one physics step in seconds. The expectations count one such step per frame, so 120
// frames stand for 2 seconds.
constexpr float STEP = 1.0f / 60.0f;

// Records the trigger callbacks its object receives, as "enter Other" / "exit Other".
class TriggerLog : public Behaviour {
public:
    std::vector<std::string> events;
    // Parallel to events: others[i] is the collider handed over with events[i]. The pointers are
    // not owned and must not be followed once the collider has been destroyed.
    std::vector<Collider*> others;
    // Optional hook for a test that wants to act from inside a callback, such as switching a
    // collider off. Left empty, the log only records.
    std::function<void(Collider& other, bool enter)> react;

    void OnTriggerEnter(Collider& other) override { Record(other, true); }
    void OnTriggerExit(Collider& other) override { Record(other, false); }

private:
    // Stores the event before calling react. A handler that switches its own collider off can
    // cause the exit while the enter is still being handled, and the log must still read enter,
    // then exit.
    void Record(Collider& other, bool enter) {
        events.push_back((enter ? "enter " : "exit ") + other.GetSceneObject()->Name());
        others.push_back(&other);
        if (react)
            react(other, enter);
    }
};

// Pushes its rigidbody with a constant force in every physics step.
class Pusher : public Behaviour {
public:
    Vector3 force{0.0f};

protected:
    // Looks the rigidbody up on its own object in each step, so it must share an object with one.
    void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce(force); }
};

using Lines = std::vector<std::string>;

// Gives each test a fresh world with three named layers. The names are kept by Layers rather than
// by the world, so they have to be cleared again after each test.
class PhysicsComponents : public TestSupport::WorldTest {
protected:
    PhysicsComponents() {
        Layers::SetName(PLAYER, "Player");
        Layers::SetName(BLOCK, "Block");
        Layers::SetName(BLOCK_FIELD, "BlockField");
    }
    ~PhysicsComponents() override {
        // The world goes first, while the layer names still exist. Left to the base class, it
        // would be destroyed only after this body had already reset the names.
        m_World.reset();
        Layers::Reset();
    }

    PhysicsSystem& Physics() { return World().GetSystem<PhysicsSystem>(); }

    // Makes an object with a box collider and no rigidbody, so it stays where its transform puts
    // it. The size is the full edge length: size 2 at the origin reaches from -1 to 1. The
    // returned pointer is not owned by the caller.
    BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger, int layer = 0) {
        SceneObject* o = SceneObject::Create(name);
        o->SetLayer(layer);
        o->GetTransform()->SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    // A floating unit box with a rigidbody and a trigger log.
    Rigidbody* Mover(const std::string& name, Vector3 position, int layer = PLAYER) {
        SceneObject* o = Box(name, position, {1, 1, 1}, false, layer)->GetSceneObject();
        auto* rb = o->AddComponent<Rigidbody>();
        // Without gravity a mover stays put or keeps the velocity it was given, which lets the
        // tests predict positions by simple arithmetic.
        rb->SetUseGravity(false);
        o->AddComponent<TriggerLog>();
        return rb;
    }
    TriggerLog* LogOf(Component* c) { return c->GetComponent<TriggerLog>(); }
    // Adds a new log on each call, so one object can carry several. LogOf is meant for objects
    // that have just one.
    TriggerLog* AddLog(Component* c) { return c->GetSceneObject()->AddComponent<TriggerLog>(); }
};

} // namespace

// The field reaches from -1 to 1 and the player is half a unit wide on each side, so they overlap
// while the player's x lies between -1.5 and 1.5. At speed 5 from x = -5 that is from about 0.7 to
// 1.3 seconds, well within the 2 seconds simulated.
TEST_F(PhysicsComponents, WalkingThroughAFieldEntersAndLeavesOnBothSides) {
    BoxCollider* field = Box("Field", {0, 0, 0}, {2, 2, 2}, true, BLOCK_FIELD);
    TriggerLog* fieldLog = AddLog(field);
    Rigidbody* player = Mover("Player", {-5, 0, 0});
    player->SetVelocity({5, 0, 0});
    Frames(120);
    EXPECT_EQ(fieldLog->events, (Lines{"enter Player", "exit Player"}));
    EXPECT_EQ(LogOf(player)->events, (Lines{"enter Field", "exit Field"}));
    // Each side is handed the other's collider.
    EXPECT_EQ(fieldLog->others[0], player->GetComponent<BoxCollider>());
    EXPECT_EQ(LogOf(player)->others[0], field);
    // The transform follows the body.
    EXPECT_NEAR(player->GetTransform()->Position().x, -5.0f + 5.0f * 120 * STEP, 1e-3f);
    EXPECT_NEAR(player->Position().x, player->GetTransform()->Position().x, 1e-5f);
}

// Two logs sit on the same field and only one is enabled, so the difference between them comes
// from the enabled flag alone. The third log sits on a box 20 units away that touches nothing.
TEST_F(PhysicsComponents, DisabledBehavioursAndOtherObjectsHearNothing) {
    BoxCollider* field = Box("Field", {0, 0, 0}, {4, 4, 4}, true);
    TriggerLog* on = AddLog(field);
    TriggerLog* off = AddLog(field);
    off->SetEnabled(false);
    TriggerLog* bystander = AddLog(Box("Far", {20, 0, 0}, {1, 1, 1}, false));
    Mover("Player", {0, 0, 0});
    Frame();
    EXPECT_EQ(on->events, (Lines{"enter Player"}));
    EXPECT_TRUE(off->events.empty());
    EXPECT_TRUE(bystander->events.empty());
}

TEST_F(PhysicsComponents, ContinuousForceFromFixedUpdateFollowsTheDragLaw) {
    Rigidbody* rb = Mover("Player", {0, 0, 0});
    rb->SetMass(2.0f);
    rb->SetDrag(1.5f);
    rb->GetSceneObject()->AddComponent<Pusher>()->force = {6, 0, 0};
    Frame(); // Start runs in the first frame, so pushing begins with the second
    float v = 0;
    for (int i = 0; i < 90; ++i) {
        Frame();
        // Expected speed after one step: add force / mass * STEP, then divide by 1 + drag * STEP.
        // From rest the first push gives 0.05 / 1.025, about 0.0488. Checking each frame catches a
        // wrong order of the two operations, which the terminal speed alone could hide.
        v = (v + 6.0f / 2.0f * STEP) / (1.0f + 1.5f * STEP);
        ASSERT_NEAR(rb->Velocity().x, v, 1e-4f) << "frame " << i;
    }
    // Terminal speed force / (mass * drag) = 2.
    Frames(600);
    // After the first 90 frames the speed is still about 0.2 short of its limit. Each further
    // frame divides that gap by 1.025, so 600 more leave practically nothing of it.
    EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-3f);
}

// MoveRotation is a request for the next step: right after the call both the body and the
// transform still show the old rotation. The object stands away from the origin, so a turn about
// the world origin instead of its own centre would show up as a changed position.
TEST_F(PhysicsComponents, MoveRotationShowsOnTheTransformAfterTheStep) {
    Rigidbody* rb = Mover("Player", {1, 0, 0});
    const Quaternion target = Math::Euler(0, 135, 0);
    rb->MoveRotation(target);
    EXPECT_LT(Math::Angle(rb->GetTransform()->Rotation(), Math::Identity()), 1e-3f);
    EXPECT_LT(Math::Angle(rb->Rotation(), Math::Identity()), 1e-3f);
    Frame();
    EXPECT_LT(Math::Angle(rb->GetTransform()->Rotation(), target), 1e-3f);
    EXPECT_NEAR(Math::Distance(rb->GetTransform()->Position(), {1, 0, 0}), 0.0f, 1e-5f);
}

// The ledge ends at x = 1 with its top at y = 0.5. The falling box spans x from 0.8 to 1.8 and
// starts 0.05 above that top. Its centre at 1.3 is past the edge, so it has to tip over unless its
// rotation is frozen.
TEST_F(PhysicsComponents, FrozenRotationSurvivesAnOffCentreLanding) {
    for (bool freeze : {false, true}) {
        Box("Ledge", {0, 0, 0}, {2, 1, 2}, false);
        Rigidbody* rb = Mover("Box", {1.3f, 1.05f, 0});
        rb->SetUseGravity(true);
        rb->SetFreezeRotation(freeze, freeze, freeze);
        Frames(60);
        const float angle = Math::Angle(rb->GetTransform()->Rotation(), Math::Identity());
        if (freeze)
            EXPECT_LT(angle, 0.5f);
        else
            EXPECT_GT(angle, 20.0f);
        // Both objects must be gone before the next round builds new ones with the same names.
        // Destroying waits for the end of a frame, hence the extra Frame below.
        World().Destroy(rb->GetSceneObject());
        World().Destroy(World().ActiveScene()->Find("Ledge"));
        Frame();
    }
}

TEST_F(PhysicsComponents, LayersThatDoNotMeetGetNoTrigger) {
    TriggerLog* fieldLog = AddLog(Box("Field", {0, 0, 0}, {4, 4, 4}, true, BLOCK_FIELD));
    Rigidbody* player = Mover("Player", {0, 0, 0});
    Physics().SetLayerCollision(PLAYER, BLOCK_FIELD, false);
    // Asked with the layers swapped: switching a pair off in one order must switch it off in the
    // other too.
    EXPECT_FALSE(Physics().GetLayerCollision(BLOCK_FIELD, PLAYER));
    Frames(3);
    EXPECT_TRUE(fieldLog->events.empty());
    // The object's layer is read every step.
    player->GetSceneObject()->SetLayer(0);
    // The two boxes have overlapped all along, so the layer change alone must bring the enter,
    // without any movement.
    Frame();
    EXPECT_EQ(fieldLog->events, (Lines{"enter Player"}));
}

TEST_F(PhysicsComponents, LayerMatrixLoadsFromSceneData) {
    // Rows and entries may be layer names or numbers. Three of them are wrong on purpose: the row
    // "Playr", the entry "Nowhere" and the entry 32. Each must be reported and skipped without
    // losing the valid entries around it, such as the "Default" that comes last.
    const Json doc = Json::parse(R"({"layerCollisionMatrix": {
        "Player": ["Default", "BlockField"],
        "6": [6],
        "Playr": ["Default"],
        "Default": ["Nowhere", 32, "Default"]}})");
    LoadContext ctx("Scenes/Test");
    LogCapture log;
    Physics().LoadLayerCollisionMatrix(doc, ctx);
    EXPECT_TRUE(Physics().GetLayerCollision(PLAYER, 0));
    // BlockField has no row of its own, so this pair is on only because the Player row names it.
    // One mention is enough for both orders.
    EXPECT_TRUE(Physics().GetLayerCollision(BLOCK_FIELD, PLAYER));
    EXPECT_TRUE(Physics().GetLayerCollision(BLOCK, BLOCK));
    EXPECT_TRUE(Physics().GetLayerCollision(0, 0));
    // Pairs that no row mentions are off, and that includes a layer with itself: Player has a row
    // but does not list Player.
    EXPECT_FALSE(Physics().GetLayerCollision(PLAYER, PLAYER));
    EXPECT_FALSE(Physics().GetLayerCollision(PLAYER, BLOCK));
    EXPECT_FALSE(Physics().GetLayerCollision(BLOCK_FIELD, BLOCK_FIELD));
    EXPECT_EQ(ctx.ErrorCount(), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scenes/Test"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Playr' is not a physics layer"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Nowhere\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "32 is not"));

    // A broken matrix changes nothing; a document without one neither.
    Physics().LoadLayerCollisionMatrix(Json::parse(R"({"layerCollisionMatrix": [1, 2]})"), ctx);
    Physics().LoadLayerCollisionMatrix(Json::parse(R"({"objects": []})"), ctx);
    // Only the array in place of an object counts as an error, taking the total from 3 to 4. A
    // document without the key is accepted silently, and both leave the matrix loaded before in
    // force.
    EXPECT_EQ(ctx.ErrorCount(), 4);
    EXPECT_TRUE(Physics().GetLayerCollision(PLAYER, 0));
    EXPECT_FALSE(Physics().GetLayerCollision(PLAYER, BLOCK));
}

// Switching off and on are not symmetric: the exit comes within the SetEnabled call, while the new
// enter needs a physics step to find the overlap again.
TEST_F(PhysicsComponents, SwitchingTheFieldColliderOffAndOnEntersAgain) {
    BoxCollider* field = Box("Field", {0, 0, 0}, {4, 4, 4}, true, BLOCK_FIELD);
    TriggerLog* fieldLog = AddLog(field);
    Rigidbody* player = Mover("Player", {0, 0, 0});
    Frame();
    ASSERT_EQ(fieldLog->events, (Lines{"enter Player"}));
    field->SetEnabled(false);
    // The exit is delivered at once, to both sides.
    EXPECT_EQ(fieldLog->events, (Lines{"enter Player", "exit Player"}));
    EXPECT_EQ(LogOf(player)->events, (Lines{"enter Field", "exit Field"}));
    field->SetEnabled(true);
    Frame();
    EXPECT_EQ(fieldLog->events, (Lines{"enter Player", "exit Player", "enter Player"}));
    // The overlap goes on for five more frames, and a lasting overlap must not report further
    // enters.
    Frames(5);
    EXPECT_EQ(fieldLog->events.size(), 3u);
}

// Runs the same overlap through three ways of ending it. The field must hear exactly one exit in
// each of them, while what the player hears depends on whether its log is still there and active.
TEST_F(PhysicsComponents, LeavingObjectsExitTheirTriggersForTheSurvivors) {
    enum class Leave { Destroy, Deactivate, DestroyCollider };
    for (Leave how : {Leave::Destroy, Leave::Deactivate, Leave::DestroyCollider}) {
        BoxCollider* field = Box("Field", {0, 0, 0}, {4, 4, 4}, true, BLOCK_FIELD);
        TriggerLog* fieldLog = AddLog(field);
        Rigidbody* player = Mover("Player", {0, 0, 0});
        Frame();
        ASSERT_EQ(fieldLog->events, (Lines{"enter Player"}));
        // Fetched while the player is whole. After Leave::Destroy and the next frame both pointers
        // dangle, so the checks and the clean-up below use them only in the other two cases.
        TriggerLog* playerLog = LogOf(player);
        SceneObject* playerObject = player->GetSceneObject();
        if (how == Leave::Destroy)
            World().Destroy(playerObject);
        else if (how == Leave::Deactivate)
            playerObject->SetActive(false);
        else
            World().Destroy(player->GetComponent<BoxCollider>());
        if (how != Leave::Deactivate) {
            EXPECT_EQ(fieldLog->events.size(), 1u) << "destroying waits for the end of the frame";
        }
        Frame();
        SCOPED_TRACE(static_cast<int>(how));
        EXPECT_EQ(fieldLog->events, (Lines{"enter Player", "exit Player"}));
        if (how == Leave::Deactivate) {
            EXPECT_EQ(playerLog->events, (Lines{"enter Field"})) << "an inactive object hears nothing";
        }
        // Only the collider is gone here. The object and its log live on, so the player hears the
        // exit as well.
        if (how == Leave::DestroyCollider) {
            EXPECT_EQ(playerLog->events, (Lines{"enter Field", "exit Field"}));
        }
        Frames(3);
        EXPECT_EQ(fieldLog->events.size(), 2u);
        World().Destroy(field->GetSceneObject());
        // In the Destroy round the player is already gone and must not be destroyed a second time.
        if (how != Leave::Destroy)
            World().Destroy(playerObject);
        Frame();
    }
}

TEST_F(PhysicsComponents, ACollectedBlockSwitchingItselfOffStillReachesThePlayer) {
    // The block's own handler switches its collider off while the enter is being delivered.
    BoxCollider* block = Box("Block", {0, 0, 0}, {1, 1, 1}, true, BLOCK);
    TriggerLog* blockLog = AddLog(block);
    blockLog->react = [block](Collider&, bool enter) {
        if (enter)
            block->SetEnabled(false);
    };
    // The player spans x from 0 to 1 and the block from -0.5 to 0.5, so they overlap from the
    // first step. Although the block is off before the player may have heard of it, the player
    // must still get the full pair, enter before exit.
    Rigidbody* player = Mover("Player", {0.5f, 0, 0});
    Frame();
    EXPECT_EQ(blockLog->events, (Lines{"enter Player", "exit Player"}));
    EXPECT_EQ(LogOf(player)->events, (Lines{"enter Block", "exit Block"}));
}

TEST_F(PhysicsComponents, AnOverlapEndedBeforeItsEnterIsNeverReported) {
    // Both fields are entered in the same step; the first one's handler switches the second off
    // before its enter is delivered.
    BoxCollider* first = Box("First", {-1, 0, 0}, {2, 2, 2}, true, BLOCK_FIELD);
    BoxCollider* second = Box("Second", {1, 0, 0}, {2, 2, 2}, true, BLOCK_FIELD);
    TriggerLog* firstLog = AddLog(first);
    TriggerLog* secondLog = AddLog(second);
    // Depends on First hearing of the player before Second does. Nobody has heard Second's enter
    // when its collider goes off, so neither side may get an enter or an exit for it.
    firstLog->react = [second](Collider&, bool enter) {
        if (enter)
            second->SetEnabled(false);
    };
    Rigidbody* player = Mover("Player", {0, 0, 0});
    Frame();
    EXPECT_EQ(firstLog->events, (Lines{"enter Player"}));
    EXPECT_TRUE(secondLog->events.empty());
    EXPECT_EQ(LogOf(player)->events, (Lines{"enter First"}));
}

TEST_F(PhysicsComponents, StaticCollidersFollowTheirTransformAndScale) {
    BoxCollider* field = Box("Field", {0, 0, 0}, {1, 1, 1}, true);
    TriggerLog* fieldLog = AddLog(field);
    // The player spans x from 1.9 to 2.9, out of reach of the unit field, which ends at 0.5.
    // Scaled by 4 the field ends at 2 and overlaps it by 0.1.
    Mover("Player", {2.4f, 0, 0});
    Frame();
    EXPECT_TRUE(fieldLog->events.empty());
    // Scaled by 4 the box reaches x = 2.
    field->GetTransform()->SetLocalScale({4, 1, 1});
    Frame();
    EXPECT_EQ(fieldLog->events, (Lines{"enter Player"}));
    // The centre is scaled too: 1 * 4 to the left takes it out of reach again.
    field->SetCenter({-1, 0, 0});
    Frame();
    EXPECT_EQ(fieldLog->events, (Lines{"enter Player", "exit Player"}));
    // Moving the object (through its parent) brings it back.
    SceneObject* parent = SceneObject::Create("Parent");
    field->GetTransform()->SetParent(parent->GetTransform(), true);
    // The scaled and shifted box is centred at x = -4. Moving the parent by 6 puts it at 2,
    // spanning 0 to 4, which covers the player again.
    parent->GetTransform()->SetPosition({6, 0, 0});
    Frame();
    EXPECT_EQ(fieldLog->events.back(), "enter Player");
}

// Physics pushes only the colliders told of a change: each way a still collider can change must tell.
TEST_F(PhysicsComponents, StillCollidersHearEveryChangeThatMovesThem) {
    // One way to change a collider that has been at rest. Each change must bring the field's box
    // over the player, whose near side is at x = 1.9.
    struct Case {
        const char* what;
        std::function<void(BoxCollider& field)> change;
    };
    const std::vector<Case> cases = {
        {"a loader writing its box",
         [](BoxCollider& box) {
             // The size is written through the type registry instead of SetSize, with OnValidate
             // called afterwards. At 6 units wide the box reaches x = 3 and so overlaps the
             // player.
             LoadContext ctx("test");
             TypeRegistry::ReadComponentFields(box, Json::parse(R"({"m_Size": [6, 1, 1]})"), ctx);
             box.OnValidate();
         }},
        {"its grandparent moving twice",
         [](BoxCollider& box) {
             SceneObject* grand = SceneObject::Create("Grand");
             SceneObject* parent = SceneObject::Create("Parent", grand->GetTransform());
             box.GetTransform()->SetParent(parent->GetTransform(), true);
             (void)box.GetTransform()->Position(); // clean, so that the first move dirties the tree
             grand->GetTransform()->SetPosition({1, 0, 0});
             // Only this second move brings the overlap: after the first the box ends at x = 1.5,
             // short of 1.9. The tree is already dirty by now, so a change must not go missing
             // just because one was noted before.
             grand->GetTransform()->SetPosition({2.4f, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own world, so no objects or pending changes carry over. The new one
        // needs its frame schedule and a scene before the helpers and Frame can work on it.
        m_World.reset();
        m_World = std::make_unique<Engine::World>();
        Engine::FrameSchedule::Install(*m_World);
        m_World->CreateScene("Test");
        BoxCollider* field = Box("Field", {0, 0, 0}, {1, 1, 1}, true);
        TriggerLog* fieldLog = AddLog(field);
        Mover("Player", {2.4f, 0, 0});
        // Several frames without a change let the collider come to rest, so the enter after the
        // change cannot be owed to its creation.
        Frames(3);
        EXPECT_TRUE(fieldLog->events.empty());
        c.change(*field);
        Frame();
        EXPECT_EQ(fieldLog->events, (Lines{"enter Player"}));
    }
}

TEST_F(PhysicsComponents, IsTriggerCanChangeAtRunTime) {
    BoxCollider* box = Box("Box", {0, 0, 0}, {1, 1, 1}, false);
    TriggerLog* boxLog = AddLog(box);
    Rigidbody* player = Mover("Player", {-3, 0, 0});
    player->SetVelocity({3, 0, 0});
    Frames(60);
    EXPECT_TRUE(boxLog->events.empty()) << "solids only collide";
    EXPECT_LT(player->Position().x, -0.9f) << "and stop the player";
    box->SetIsTrigger(true);
    // The collision took the player's speed, so it has to be set again. The player rests against
    // the box near x = -1. One step at speed 3 moves it 0.05 into the box, and 60 more carry it
    // out past x = 1 on the far side.
    player->SetVelocity({3, 0, 0});
    Frame();
    EXPECT_EQ(boxLog->events, (Lines{"enter Player"}));
    Frames(60);
    EXPECT_EQ(boxLog->events, (Lines{"enter Player", "exit Player"}));
}

TEST_F(PhysicsComponents, KinematicBodyFollowsItsTransformIntoATrigger) {
    TriggerLog* fieldLog = AddLog(Box("Field", {0, 0, 0}, {2, 2, 2}, true));
    Rigidbody* rb = Mover("Player", {-5, 0, 0});
    rb->SetIsKinematic(true);
    for (int i = 0; i < 60 && fieldLog->events.empty(); ++i) {
        rb->GetTransform()->Translate({0.1f, 0, 0});
        Frame();
    }
    EXPECT_EQ(fieldLog->events, (Lines{"enter Player"}));
    // Contact begins at x = -1.5, where the player's side meets the field's edge at -1. The
    // tolerance allows for one move of 0.1 beyond that and a little rounding.
    EXPECT_NEAR(rb->Position().x, -1.5f, 0.11f);
}

TEST_F(PhysicsComponents, RigidbodyKeepsMovingWhenItsColliderComesAndGoes) {
    SceneObject* o = SceneObject::Create("Crate");
    auto* box = o->AddComponent<BoxCollider>(); // before the rigidbody: still its shape
    auto* rb = o->AddComponent<Rigidbody>();
    // Whichever component was added first, collider and rigidbody must end up sharing a single
    // backend body.
    EXPECT_EQ(box->AttachedRigidbody(), rb);
    EXPECT_EQ(rb->Body(), box->Body());
    Frames(30);
    const float fallen = o->GetTransform()->Position().y;
    EXPECT_LT(fallen, -1.0f);
    // Without its collider the body keeps its speed and keeps falling.
    const Vector3 v = rb->Velocity();
    box->SetEnabled(false);
    // Losing its shape must not reset the motion, so the speed is compared before another step can
    // add gravity to it.
    EXPECT_NEAR(rb->Velocity().y, v.y, 1e-5f);
    Frame();
    EXPECT_LT(o->GetTransform()->Position().y, fallen);
    box->SetEnabled(true);
    EXPECT_EQ(rb->Body(), box->Body());
    // The crate went on falling for a frame without its collider, so it is now faster than before.
    // Getting the collider back must not restore the older speed.
    EXPECT_LT(rb->Velocity().y, v.y);
    // Without its rigidbody the collider is static where it is.
    World().Destroy(rb);
    Frame();
    // Read after the frame in which the rigidbody really goes, since that frame may still move the
    // crate.
    const float stopped = o->GetTransform()->Position().y;
    Frames(10);
    EXPECT_EQ(o->GetTransform()->Position().y, stopped);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    EXPECT_EQ(Physics().Backend().Type(box->Body()), BodyType::Static);
}

TEST_F(PhysicsComponents, TeleportingADynamicBodyThroughItsTransform) {
    Rigidbody* rb = Mover("Player", {0, 0, 0});
    rb->SetVelocity({1, 0, 0});
    Frame();
    rb->GetTransform()->SetPosition({10, 0, 0});
    Frame();
    // The body takes over the new transform and then moves on in the same step: 10 plus 1 * STEP,
    // about 10.0167. A teleport changes the place but not the velocity.
    EXPECT_NEAR(rb->Position().x, 10.0f + STEP, 1e-4f);
    rb->SetPosition({-3, 0, 0});
    // Setting the position on the rigidbody shows on the transform at once, unlike MoveRotation,
    // which waits for the step.
    EXPECT_EQ(rb->GetTransform()->Position().x, -3.0f);
    Frame();
    EXPECT_NEAR(rb->GetTransform()->Position().x, -3.0f + STEP, 1e-4f);
    EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsComponents, ComponentsLoadFromSceneDocuments) {
    const Json doc = Json::parse(R"({"name": "T", "objects": [
        {"name": "Field", "layer": "BlockField", "components": [
            {"type": "BoxCollider", "m_IsTrigger": true, "m_Center": [0, 1, 0], "m_Size": [4, 2, 4]}]},
        {"name": "Player", "layer": "Player", "position": [0, 1, 0], "components": [
            {"type": "BoxCollider"},
            {"type": "Rigidbody", "m_Mass": 2, "m_Drag": 0.5, "m_UseGravity": false, "m_IsKinematic": false,
             "m_FreezeRotationX": true, "m_FreezeRotationY": false, "m_FreezeRotationZ": true,
             "m_AngularDrag": 0.1}]}]})");
    LogCapture log;
    Scene& scene = World().CreateScene("Loaded");
    // The load is wrapped in an activation batch, which must be closed before the first frame
    // runs.
    World().BeginActivationBatch();
    SceneLoader::LoadSceneDocument(scene, doc, "Scenes/T");
    World().EndActivationBatch();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    auto* field = scene.Find("Field")->GetComponent<BoxCollider>();
    auto* rb = scene.Find("Player")->GetComponent<Rigidbody>();
    ASSERT_TRUE(field && rb);
    EXPECT_TRUE(field->IsTrigger());
    EXPECT_EQ(field->Size(), Vector3(4, 2, 4));
    EXPECT_EQ(rb->Mass(), 2.0f);
    EXPECT_EQ(rb->Drag(), 0.5f);
    EXPECT_FALSE(rb->UseGravity());
    EXPECT_TRUE(rb->FreezeRotationX() && !rb->FreezeRotationY() && rb->FreezeRotationZ());
    EXPECT_EQ(rb->AngularDrag(), 0.1f);
    // Added before the first frame, so the log is there when the overlap is found. The field
    // covers y from 0 to 2 because of its centre offset, and the player sits at y = 1 inside it.
    TriggerLog* fieldLog = AddLog(field);
    Frame();
    EXPECT_EQ(fieldLog->events, (Lines{"enter Player"}));
}

namespace {

// Starts still; swells when told to (a field's scaler: its Start puts it at rest).
class Swell : public Behaviour {
public:
    bool swelling = false;
    bool started = false;
    void Begin() { swelling = true; }

protected:
    // Clears swelling, so a Begin that came before Start would be lost. That makes a callback
    // delivered too early visible to the test.
    void Start() override {
        started = true;
        swelling = false;
    }
};

} // namespace

TEST_F(PhysicsComponents, TriggerCallbacksWaitForTheReceiversFirstFrame) {
    // Both sides come into being overlapping, between frames: the next frame's physics step runs
    // before their Start.
    Rigidbody* player = Mover("Player", {0, 0, 0});
    BoxCollider* field = Box("Field", {0, 0, 0}, {4, 4, 4}, true, BLOCK_FIELD);
    TriggerLog* fieldLog = AddLog(field);
    Swell* swell = field->GetSceneObject()->AddComponent<Swell>();
    std::vector<bool> startedAtCallback;
    fieldLog->react = [&](Collider&, bool enter) {
        // Notes at the moment of the callback whether both behaviours on the field have started,
        // not just the one that receives it. A check after the frame would come too late to tell.
        startedAtCallback.push_back(fieldLog->HasStarted() && swell->started);
        if (enter)
            swell->Begin();
    };
    Frame();
    EXPECT_EQ(fieldLog->events, (Lines{"enter Player"})) << "held, not lost";
    EXPECT_EQ(LogOf(player)->events, (Lines{"enter Field"}));
    EXPECT_EQ(startedAtCallback, (std::vector<bool>{true}));
    EXPECT_TRUE(swell->swelling) << "the swell begun by the enter is kept";

    // A receiver that is switched off before its first frame hears nothing of what it missed.
    BoxCollider* late = Box("Late", {0, 0, 0}, {4, 4, 4}, true, BLOCK_FIELD);
    TriggerLog* lateLog = AddLog(late);
    Frame();
    EXPECT_EQ(lateLog->events, (Lines{"enter Player"}));
    BoxCollider* skipped = Box("Skipped", {0, 0, 0}, {4, 4, 4}, true, BLOCK_FIELD);
    TriggerLog* skippedLog = AddLog(skipped);
    skippedLog->react = [&](Collider&, bool) { ADD_FAILURE() << "a switched-off receiver was called"; };
    // Steps physics without the rest of a frame, so the overlap is found while Start has still not
    // run.
    Physics().FixedStep(STEP); // the enter is held: the log has not started
    skippedLog->SetEnabled(false);
    Frames(3);
    EXPECT_TRUE(skippedLog->events.empty());
}

TEST_F(PhysicsComponents, AnOverlapEndedBeforeAHeldEnterIsDeliveredOnlyIfASideHeardIt) {
    // The field is made between frames over the player and moved away again before its first
    // frame: its enter and exit wait. They are delivered when the player heard the enter, and
    // dropped when nobody did.
    struct Case {
        // The last two fields are the complete logs expected on each side, and empty lists mean
        // that no callback came at all.
        const char* name;
        bool playerStarted;
        Lines field;
        Lines player;
    };
    const Case cases[] = {
        {"the player heard the enter", true, {"enter Player", "exit Player"}, {"enter Field", "exit Field"}},
        {"nobody heard it", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* player = Mover("Player", {0, 0, 0});
        // A frame before the field exists lets the player start, so it can hear the enter straight
        // away in the step below. Otherwise both sides are still waiting when the overlap ends.
        if (c.playerStarted)
            Frame();
        BoxCollider* field = Box("Field", {0, 0, 0}, {4, 4, 4}, true, BLOCK_FIELD);
        TriggerLog* fieldLog = AddLog(field);
        Physics().FixedStep(STEP);
        field->GetTransform()->SetPosition({50, 0, 0});
        // This second step finds the overlap over, with the field's enter still held. The frames
        // that follow let the field start and receive whatever is owed to it.
        Physics().FixedStep(STEP);
        Frames(2);
        EXPECT_EQ(fieldLog->events, c.field);
        EXPECT_EQ(LogOf(player)->events, c.player);
        World().Destroy(player->GetSceneObject());
        World().Destroy(field->GetSceneObject());
        Frame();
    }
}
