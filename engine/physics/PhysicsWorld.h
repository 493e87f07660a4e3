#pragma once
// Rigid bodies on Bullet, independent of scenes. The caller steps the world at a fixed step (one
// simulation step per call, no interpolation) and reads which trigger overlaps began and ended.
//
// Bodies are boxes (or nothing, for a body that only moves). A body's pose is the placement of its
// owner; the box sits at a centre offset in that frame, and a dynamic body's centre of mass is the
// box centre. A trigger collides with nothing and only reports overlaps. Trigger overlaps count
// only when at least one of the two bodies is dynamic or kinematic (two static bodies never meet).
#include "engine/core/Layers.h"
#include "engine/math/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

enum class BodyType : int { Static = 0, Kinematic = 1, Dynamic = 2 };

// A body of a PhysicsWorld; ids are never reused, 0 is no body.
struct BodyHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const BodyHandle&) const = default;
};

struct BodyDesc {
    BodyType type = BodyType::Static;
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    bool hasBox = true;      // false: no shape, touches nothing
    Vector3 boxCenter{0.0f}; // in the body's frame
    Vector3 boxSize{1.0f};
    bool isTrigger = false;
    int layer = 0; // 0..LAYER_COUNT-1
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    void* userData = nullptr;
};

// Two bodies whose overlap began or ended: a.id < b.id, and at least one is a trigger.
struct TriggerPair {
    BodyHandle a;
    BodyHandle b;
    void* userA = nullptr;
    void* userB = nullptr;
};

class PhysicsWorld {
public:
    // Every named layer is a physics layer.
    static constexpr int LAYER_COUNT = Layers::COUNT;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- bodies ---
    BodyHandle CreateBody(const BodyDesc& desc);
    // The body's overlaps end now; their exits are queued (see TakeQueuedExits).
    void DestroyBody(BodyHandle body);
    bool IsValid(BodyHandle body) const;
    int BodyCount() const { return static_cast<int>(m_Bodies.size()); }

    // A disabled body leaves the simulation, keeping its state; its overlaps end as on destroy.
    void SetEnabled(BodyHandle body, bool enabled);
    bool IsEnabled(BodyHandle body) const;

    BodyType Type(BodyHandle body) const;
    // Changing the type keeps the body and its overlaps; kinematic and static bodies stop moving.
    void SetType(BodyHandle body, BodyType type);
    void SetBox(BodyHandle body, bool hasBox, const Vector3& center, const Vector3& size);
    bool IsTrigger(BodyHandle body) const;
    void SetTrigger(BodyHandle body, bool isTrigger);
    int Layer(BodyHandle body) const;
    void SetLayer(BodyHandle body, int layer);
    void SetMass(BodyHandle body, float mass);
    void SetDrag(BodyHandle body, float drag);
    void SetAngularDrag(BodyHandle body, float angularDrag);
    void SetUseGravity(BodyHandle body, bool useGravity);
    void SetFreezeRotation(BodyHandle body, bool x, bool y, bool z);
    void* UserData(BodyHandle body) const;

    // --- motion ---
    Vector3 Position(BodyHandle body) const;
    Quaternion Rotation(BodyHandle body) const;
    // Places the body now: a teleport for dynamic bodies; kinematic bodies carry what they touch.
    void SetPose(BodyHandle body, const Vector3& position, const Quaternion& rotation);
    // Turns the body about its pose position at the start of the next step.
    void MoveRotation(BodyHandle body, const Quaternion& rotation);
    Vector3 Velocity(BodyHandle body) const;
    void SetVelocity(BodyHandle body, const Vector3& velocity);
    Vector3 AngularVelocity(BodyHandle body) const;
    void SetAngularVelocity(BodyHandle body, const Vector3& radiansPerSecond);
    // Continuous force for the next step: velocity += force / mass * dt (dynamic bodies only).
    void AddForce(BodyHandle body, const Vector3& force);

    Vector3 Gravity() const { return m_Gravity; }
    void SetGravity(const Vector3& gravity) { m_Gravity = gravity; }

    // --- layers ---
    // Symmetric; applies to solid contacts and trigger overlaps. Every pair meets by default.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // --- stepping ---
    // One step: per dynamic body v = (v + (gravity + force / mass) * dt) / (1 + drag * dt), then
    // Bullet solves contacts and moves the bodies, then trigger overlaps are compared with the
    // previous step's.
    void Step(float dt);
    // Overlaps that began in the last step, in body id order.
    const std::vector<TriggerPair>& TriggerEnters() const { return m_Enters; }
    // Overlaps that ended: those ended by destroy/disable since the step before (unless taken),
    // then those that ended in the last step.
    const std::vector<TriggerPair>& TriggerExits() const { return m_Exits; }
    // Moves the exits queued by destroy/disable since the last step into `out`, so the caller can
    // report them at once; they then stay out of the next step's exits.
    void TakeQueuedExits(std::vector<TriggerPair>& out);
    // Bodies of each pair overlapping now.
    int OverlapCount() const { return static_cast<int>(m_Pairs.size()); }

private:
    struct Body;
    struct Bullet;
    struct PairKey {
        uint32_t a;
        uint32_t b;
        auto operator<=>(const PairKey&) const = default;
    };
    friend struct Bullet;

    // Null, with an error line naming the operation, for a handle that is not a body of this world.
    Body* Find(BodyHandle handle, const char* operation) const;
    // Rebuilds the Bullet state of a body from its settings, taking it out and back in.
    void Rebuild(Body& body);
    void RemoveFromWorld(Body& body);
    // Keeps m_Moving in step with the body's type.
    void SortMoving(Body& body);
    void EndPairsOf(Body& body);
    void IntegrateVelocities(float dt);
    void FindOverlaps();
    TriggerPair MakePair(const PairKey& key) const;

    std::unique_ptr<Bullet> m_Bullet;
    std::vector<std::unique_ptr<Body>> m_Bodies; // sorted by id
    std::vector<Body*> m_Moving;                 // the bodies that are not static, sorted by id
    uint32_t m_NextId = 1;
    Vector3 m_Gravity{0.0f, -9.81f, 0.0f};
    // Bit b of entry a: layers a and b meet.
    std::array<uint32_t, LAYER_COUNT> m_LayerMasks;

    std::vector<PairKey> m_Pairs; // overlapping now, sorted
    std::vector<PairKey> m_Found; // scratch of the step
    std::vector<TriggerPair> m_Enters;
    std::vector<TriggerPair> m_Exits;
    std::vector<TriggerPair> m_QueuedExits;
};

} // namespace Engine
