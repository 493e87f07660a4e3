#pragma once
// Runs the physics of the loaded scenes. Each fixed step: transform changes of colliders and
// rigidbodies go to the backend, the world steps, dynamic bodies write their poses back to their
// transforms, then trigger exits and enters go to the enabled behaviours of both objects (each
// side gets the other's collider). A collider that leaves (disabled, deactivated, destroyed) ends
// its overlaps at once: the exits go to the objects still active. A body's layer is its object's.
// A behaviour whose first frame has not run yet gets its trigger callbacks held until its Start
// has run (the fixed steps come before Start in a frame), in the order they happened.
#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/LoadContext.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Behaviour;
class Collider;
class Rigidbody;
class SceneObject;

class PhysicsSystem : public System {
public:
    void FixedStep(float fixedDelta) override;
    void AfterStart() override;

    // Which layers meet, for solid contacts and triggers alike; every pair meets until set.
    void SetLayerCollision(int a, int b, bool collide) { m_World.SetLayerCollision(a, b, collide); }
    bool GetLayerCollision(int a, int b) const { return m_World.LayersCollide(a, b); }
    // Reads a scene document's {"layerCollisionMatrix": {"Player": ["Default", "BlockField"], ...}}:
    // rows by layer name (or number), each listing the layers it meets. Given a matrix, a pair
    // meets exactly when one of its two rows lists the other. Without the key nothing changes.
    void LoadLayerCollisionMatrix(const Json& sceneDocument, LoadContext& ctx);

    PhysicsWorld& Backend() { return m_World; }
    const PhysicsWorld& Backend() const { return m_World; }

private:
    friend class Collider;
    friend class Rigidbody;

    struct Pending {
        TriggerPair pair;
        bool enter;
    };

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddRigidbody(Rigidbody& body);
    void RemoveRigidbody(Rigidbody& body);
    // Works out which body each collider and rigidbody of the object uses.
    void Rebind(SceneObject& object);
    void CreateColliderBody(Collider& collider);
    void QueueSync(Collider& collider);
    void SyncCollider(Collider& collider);
    int LayerOf(SceneObject& object, int& synced, const char* what);
    void SaveMotion(Rigidbody& body);
    void WriteBack();
    // Queues the exits of bodies just removed and delivers them unless delivery is running.
    void ReportRemovedBodies();
    void RunQueue();
    // `enter` numbers an enter (0 for an exit); `begun` is shared by both sides' calls of it.
    void Send(Collider& receiver, Collider& other, uint64_t enter, bool& begun);

    // A trigger callback waiting for its receiver's first frame.
    struct Held {
        std::shared_ptr<ObjectLife> receiver; // a Behaviour
        std::shared_ptr<ObjectLife> other;    // a Collider
        uint64_t enter;                       // the enter's number, 0 for an exit
        bool begun;                           // an enter: whether a side of it was delivered
    };
    // The first callback still held for the receiver (of an enter by that collider, if given),
    // or m_Held.size().
    size_t FindHeld(const Behaviour& receiver, const Collider* enteredBy) const;
    // Records on every held callback of the enter that a side of it has been delivered.
    void MarkBegun(uint64_t enter);

    PhysicsWorld m_World;
    std::vector<Collider*> m_Colliders;
    // Colliders whose transform, box, trigger flag or layer may have changed since the last step.
    std::vector<Collider*> m_Changed;
    uint64_t m_NextOrder = 0;
    std::vector<Rigidbody*> m_Rigidbodies;

    std::vector<Pending> m_Queue;
    size_t m_QueuePos = 0;
    bool m_Delivering = false;
    std::vector<TriggerPair> m_Taken;    // scratch
    std::vector<Behaviour*> m_Receivers; // scratch
    uint64_t m_LastEnter = 0;
    std::vector<Held> m_Held;
    std::vector<Held> m_HeldWaiting; // scratch: held again for the next frame
    size_t m_HeldPos = 0;
    bool m_DeliveringHeld = false;
    std::vector<Collider*> m_ObjectColliders; // scratch
};

} // namespace Engine
