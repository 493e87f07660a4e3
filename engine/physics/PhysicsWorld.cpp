/*
 * Wraps Bullet's rigid body simulation and adds a trigger overlap search of its own. Each Body
 * keeps its wanted settings in desc; a change of shape, type or filtering goes through Rebuild,
 * which takes the body out of its Bullet world, applies desc and puts it back. Step works out
 * forces, gravity and drag itself, lets Bullet resolve contacts, then compares the overlaps found
 * now with those of the step before to list enters and exits. Handles are looked up by binary
 * search, so m_Bodies must stay sorted by id.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>

namespace Engine {
namespace {

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
// Quaternion's constructor takes w first, btQuaternion's takes it last.
Quaternion ToQuat(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// Below this a box side is too thin for Bullet's margin arithmetic.
constexpr float MIN_HALF_EXTENT = 1e-4f;
// Bullet reads a mass of 0 as immovable, and IntegrateVelocities divides by the mass, so a dynamic
// body never goes below this.
constexpr float MIN_MASS = 1e-4f;
constexpr float DEFAULT_MARGIN = 0.04f;

// A box in world space: unit axes and the half length along each.
struct OrientedBox {
    Vector3 center;
    Vector3 axis[3];
    Vector3 half;
};

// Separating-axis test of two oriented boxes; touching counts as overlapping.
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
    // When two edges are nearly parallel their cross product is close to zero and rounding could
    // report a false gap; this small slack prevents that.
    constexpr float EPS = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // b's axes expressed in a's frame. With t, the centre offset in the same frame, the
            // tests below need no further world-space vectors.
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + EPS;
        }
    const Vector3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    for (int i = 0; i < 3; ++i) {
        float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        // Example: two aligned unit cubes with centres 1 apart have |t| = 1 against 0.5 plus
        // slightly more than 0.5, so this axis does not part them and touching counts.
        if (std::fabs(t[i]) > a.half[i] + rb)
            return false;
    }
    for (int j = 0; j < 3; ++j) {
        // The same test along b's three face axes, with a's box projected onto them.
        float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
        float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + b.half[j])
            return false;
    }
    // The last nine axes are the cross products of an edge of a with an edge of b. An edge adds
    // nothing along an axis perpendicular to it, so two terms per box remain. If none of the 15
    // axes shows a gap, the boxes overlap.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
            float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
            float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(dist) > ra + rb)
                return false;
        }
    }
    return true;
}

// A layer out of range becomes 0, not the nearest valid one.
int ClampLayer(int layer) {
    if (layer >= 0 && layer < PhysicsWorld::LAYER_COUNT)
        return layer;
    Log::Error("PhysicsWorld: layer {} is out of 0..{}; using 0", layer, PhysicsWorld::LAYER_COUNT - 1);
    return 0;
}

} // namespace

// One body with its shape and Bullet object. Bullet's user pointer and m_Moving refer to it by
// address, so it lives behind a unique_ptr and must not move. `rigid` is declared after `box` and
// thus destroyed before the shape it uses.
struct PhysicsWorld::Body {
    uint32_t id = 0;
    // The position and rotation in here are just the starting pose; the current pose is read from
    // `rigid`.
    BodyDesc desc;
    bool enabled = true;
    bool inWorld = false;
    bool inTriggerWorld = false; // where inWorld puts it: the trigger world or the dynamics world
    // Adds up between steps and is used up by IntegrateVelocities.
    Vector3 force{0.0f};
    bool hasMoveRotation = false;
    Quaternion moveRotation{1, 0, 0, 0};
    Vector3 half{0.5f};
    Vector3 boxHalf{0.0f}; // what `box` was built with
    std::unique_ptr<btBoxShape> box;
    std::unique_ptr<btRigidBody> rigid;

    bool NonStatic() const { return desc.type != BodyType::Static; }
    // A static trigger never touches anything: it only has to be found by the moving bodies.
    bool StaticTrigger() const { return desc.type == BodyType::Static && desc.isTrigger; }
    // Bullet places the centre of mass, which is the box centre in the body's frame.
    btTransform CenterTransform(const Vector3& position, const Quaternion& rotation) const {
        // Example: position (1, 0, 0) without rotation and box centre (0, 0.5, 0) put the centre
        // of mass at (1, 0.5, 0).
        return btTransform(ToBt(rotation), ToBt(position + rotation * desc.boxCenter));
    }
    Quaternion PoseRotation() const { return ToQuat(rigid->getCenterOfMassTransform().getRotation()); }
    Vector3 PosePosition() const {
        const btTransform& t = rigid->getCenterOfMassTransform();
        // The inverse of CenterTransform: the rotated box centre is taken off again.
        return ToVec(t.getOrigin()) - ToQuat(t.getRotation()) * desc.boxCenter;
    }
    OrientedBox WorldBox() const {
        // The columns of the rotation matrix are the box's axes in world space.
        const btTransform& t = rigid->getCenterOfMassTransform();
        const btMatrix3x3& m = t.getBasis();
        OrientedBox o;
        o.center = ToVec(t.getOrigin());
        for (int i = 0; i < 3; ++i)
            o.axis[i] = ToVec(m.getColumn(i));
        o.half = half;
        return o;
    }
};

// Solid contacts only between bodies whose layers meet and of which one is dynamic; triggers stay
// out of Bullet's pairs entirely and are found by FindOverlaps.
struct PhysicsWorld::Bullet : btOverlapFilterCallback {
    explicit Bullet(PhysicsWorld& owner)
        : config(PoolSizes()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config),
          triggerDispatcher(&config), triggerWorld(&triggerDispatcher, &triggerBroadphase, &config),
          self(owner) {}

    // Asked when the broadphase is about to form a pair, not at each step. A change of layer, type
    // or trigger flag therefore takes effect on solid pairs only once the body is added anew.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a =
            static_cast<const Body*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        const auto* b =
            static_cast<const Body*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b || a->desc.isTrigger || b->desc.isTrigger || !a->desc.hasBox || !b->desc.hasBox)
            return false;
        if (a->desc.type != BodyType::Dynamic && b->desc.type != BodyType::Dynamic)
            return false;
        return self.LayersCollide(a->desc.layer, b->desc.layer);
    }

    // Bullet's pools of contact manifolds and pair algorithms are written through when made, so
    // their default 4096 entries (4.4 MB) would all be resident in every world. Past the pools
    // Bullet takes entries from the heap, so a busier world still works.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }

    // The order of these members matters: the worlds keep pointers to the dispatchers, broadphases
    // and solver, which must be built before them and destroyed after them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    // Static triggers live apart, in a world that is never stepped: the dynamics world's every-step
    // passes over all its objects then skip them (thousands of blocks lying on fields), and the
    // overlap search asks this broadphase as well.
    btCollisionDispatcher triggerDispatcher;
    btDbvtBroadphase triggerBroadphase;
    btCollisionWorld triggerWorld;
    struct NoPairs : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return false; }
    } noPairs;
    btEmptyShape emptyShape;
    PhysicsWorld& self;
};

PhysicsWorld::PhysicsWorld() {
    m_LayerMasks.fill(~0u);
    m_Bullet = std::make_unique<Bullet>(*this);
    btDiscreteDynamicsWorld& w = m_Bullet->world;
    // Static triggers never pair with each other: that world keeps no pairs at all.
    m_Bullet->triggerWorld.getPairCache()->setOverlapFilterCallback(&m_Bullet->noPairs);
    w.setGravity(btVector3(0, 0, 0)); // gravity is applied with the drag law in IntegrateVelocities
    w.getPairCache()->setOverlapFilterCallback(m_Bullet.get());
    // Static bodies update their bounds when moved; only moving bodies need it every step.
    w.setForceUpdateAllAabbs(false);
    // Push overlapping bodies apart without lasting velocity, so nothing bounces off a wall.
    w.getSolverInfo().m_splitImpulse = 1;
    // Zero applies this to any depth of overlap, not just to deep ones.
    w.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
}

// Bullet's worlds hold plain pointers to the rigid bodies, so the bodies leave them before they
// are freed.
PhysicsWorld::~PhysicsWorld() {
    for (auto& body : m_Bodies)
        if (body->inWorld)
            RemoveFromWorld(*body);
    m_Bodies.clear();
}

// An unknown id gives null. It is logged under the given operation name; a null name keeps the
// lookup silent, for callers to whom a missing body is normal.
PhysicsWorld::Body* PhysicsWorld::Find(BodyHandle handle, const char* operation) const {
    auto it = std::lower_bound(m_Bodies.begin(), m_Bodies.end(), handle.id,
                               [](const std::unique_ptr<Body>& b, uint32_t id) { return b->id < id; });
    if (it != m_Bodies.end() && (*it)->id == handle.id)
        return it->get();
    if (operation)
        Log::Error("PhysicsWorld::{}: no body {}", operation, handle.id);
    return nullptr;
}

BodyHandle PhysicsWorld::CreateBody(const BodyDesc& desc) {
    auto body = std::make_unique<Body>();
    // Ids only grow and bodies are appended, which keeps m_Bodies sorted for Find.
    body->id = m_NextId++;
    body->desc = desc;
    body->desc.layer = ClampLayer(desc.layer);
    // A massless body with the empty shape is just the start; Rebuild below gives it its real
    // shape, mass and flags.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &m_Bullet->emptyShape);
    info.m_friction = 0.5f;
    info.m_restitution = 0.0f;
    body->rigid = std::make_unique<btRigidBody>(info);
    // The pair filter and the overlap search get from a Bullet object back to its Body through
    // this pointer.
    body->rigid->setUserPointer(body.get());
    body->rigid->setFlags(body->rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->rigid->setGravity(btVector3(0, 0, 0));
    // IntegrateVelocities applies the drag; damping in Bullet would slow the body a second time.
    body->rigid->setDamping(0, 0);
    body->rigid->setCenterOfMassTransform(
        body->CenterTransform(desc.position, glm::normalize(desc.rotation)));
    // The reference stays good after the move: the pointer changes hands, the Body keeps its
    // address.
    Body& b = *body;
    m_Bodies.push_back(std::move(body));
    SortMoving(b);
    Rebuild(b);
    return {b.id};
}

// Keeps m_Moving equal to the bodies that are not static, sorted by id. IntegrateVelocities and
// FindOverlaps walk just this list, so each change of type has to come through here.
void PhysicsWorld::SortMoving(Body& b) {
    auto it = std::lower_bound(m_Moving.begin(), m_Moving.end(), b.id,
                               [](const Body* m, uint32_t id) { return m->id < id; });
    const bool listed = it != m_Moving.end() && *it == &b;
    if (b.NonStatic() && !listed)
        m_Moving.insert(it, &b);
    else if (!b.NonStatic() && listed)
        m_Moving.erase(it);
}

// Applies desc to the Bullet body. Adding it again makes Bullet form its pairs anew under the
// current filter. m_Pairs is left alone, so a trigger overlap that still holds at the next step
// causes no exit and enter.
void PhysicsWorld::Rebuild(Body& b) {
    btDiscreteDynamicsWorld& w = m_Bullet->world;
    btRigidBody& rb = *b.rigid;
    if (b.inWorld)
        RemoveFromWorld(b);

    const BodyDesc& d = b.desc;
    // A flat side is lifted to the minimum: size (2, 0, 1) gives half extents (1, 0.0001, 0.5).
    b.half = glm::max(glm::abs(d.boxSize) * 0.5f, Vector3(MIN_HALF_EXTENT));
    if (d.hasBox) {
        if (!b.box || b.boxHalf != b.half) {
            // The old shape can go here, as the body is out of its world and is given the new one
            // right below.
            b.box = std::make_unique<btBoxShape>(ToBt(b.half));
            b.boxHalf = b.half;
            float smallest = std::min({b.half.x, b.half.y, b.half.z});
            // The margin must stay below the half extents: a smallest half extent of 0.01 gives
            // 0.005, one of 1 gives the default 0.04.
            b.box->setMargin(std::min(DEFAULT_MARGIN, smallest * 0.5f));
        }
        rb.setCollisionShape(b.box.get());
    } else {
        rb.setCollisionShape(&m_Bullet->emptyShape);
    }

    // Clears what an earlier type or trigger flag set; other flags are kept.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (d.type == BodyType::Dynamic) {
        const float mass = std::max(d.mass, MIN_MASS);
        btVector3 inertia(0, 0, 0);
        if (d.hasBox)
            b.box->calculateLocalInertia(mass, inertia);
        else
            inertia.setValue(mass / 6.0f, mass / 6.0f, mass / 6.0f); // a unit cube
        rb.setMassProps(mass, inertia);
    } else {
        // Zero mass makes the body immovable for the solver. Its velocities are lost here, so a
        // caller that wants them back has to read them first.
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        flags |= d.type == BodyType::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                               : btCollisionObject::CF_STATIC_OBJECT;
    }
    if (d.isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb.setCollisionFlags(flags);
    rb.setAngularFactor(btVector3(d.freezeRotationX ? 0.0f : 1.0f, d.freezeRotationY ? 0.0f : 1.0f,
                                  d.freezeRotationZ ? 0.0f : 1.0f));
    // Removes spin about an axis that is now frozen; the factor alone only limits later changes.
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    // Bullet keeps a world-space inertia beside the local one set above; it has to be worked out
    // again from the new values.
    rb.updateInertiaTensor();
    // No sleeping: a resting body must still see velocity changes and report its overlaps.
    rb.forceActivationState(d.type == BodyType::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);

    // A disabled body takes the new settings too but stays out of both worlds until SetEnabled
    // brings it back here.
    if (b.enabled) {
        b.inTriggerWorld = b.StaticTrigger();
        if (b.inTriggerWorld)
            m_Bullet->triggerWorld.addCollisionObject(&rb, btBroadphaseProxy::DefaultFilter,
                                                      btBroadphaseProxy::AllFilter);
        else
            w.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.inWorld = true;
    }
}

void PhysicsWorld::RemoveFromWorld(Body& b) {
    // Goes by the recorded world, not by StaticTrigger(): setters change desc before they call
    // Rebuild, so desc may already describe the other world.
    if (b.inTriggerWorld)
        m_Bullet->triggerWorld.removeCollisionObject(b.rigid.get());
    else
        m_Bullet->world.removeRigidBody(b.rigid.get());
    b.inWorld = false;
    b.inTriggerWorld = false;
}

// Moves the body's overlaps from m_Pairs to m_QueuedExits. Must run while the body is still in
// m_Bodies, because MakePair looks up the user data there. The exits wait for TakeQueuedExits or
// the next FindOverlaps, whichever comes first.
void PhysicsWorld::EndPairsOf(Body& body) {
    auto ends = [&](const PairKey& k) { return k.a == body.id || k.b == body.id; };
    for (const PairKey& k : m_Pairs)
        if (ends(k))
            m_QueuedExits.push_back(MakePair(k));
    std::erase_if(m_Pairs, ends);
}

TriggerPair PhysicsWorld::MakePair(const PairKey& key) const {
    const Body* a = Find({key.a}, nullptr);
    const Body* b = Find({key.b}, nullptr);
    return {{key.a}, {key.b}, a ? a->desc.userData : nullptr, b ? b->desc.userData : nullptr};
}

void PhysicsWorld::DestroyBody(BodyHandle handle) {
    Body* b = Find(handle, "DestroyBody");
    if (!b)
        return;
    // The overlaps end first, while both bodies can still be looked up; the body is freed last,
    // when neither Bullet nor m_Moving points to it.
    EndPairsOf(*b);
    if (b->inWorld)
        RemoveFromWorld(*b);
    std::erase(m_Moving, b);
    auto it = std::lower_bound(m_Bodies.begin(), m_Bodies.end(), b->id,
                               [](const std::unique_ptr<Body>& p, uint32_t id) { return p->id < id; });
    m_Bodies.erase(it);
}

bool PhysicsWorld::IsValid(BodyHandle handle) const {
    return Find(handle, nullptr) != nullptr;
}

// Switching off ends the body's overlaps at once; switching on leaves them for the next step to
// find. A body switched off and on between two steps thus gives an exit and, if it still overlaps,
// a new enter.
void PhysicsWorld::SetEnabled(BodyHandle handle, bool enabled) {
    Body* b = Find(handle, "SetEnabled");
    if (!b || b->enabled == enabled)
        return;
    b->enabled = enabled;
    if (!enabled) {
        EndPairsOf(*b);
        if (b->inWorld)
            RemoveFromWorld(*b);
        return;
    }
    Rebuild(*b);
}

bool PhysicsWorld::IsEnabled(BodyHandle handle) const {
    const Body* b = Find(handle, "IsEnabled");
    return b && b->enabled;
}

BodyType PhysicsWorld::Type(BodyHandle handle) const {
    const Body* b = Find(handle, "Type");
    return b ? b->desc.type : BodyType::Static;
}

void PhysicsWorld::SetType(BodyHandle handle, BodyType type) {
    Body* b = Find(handle, "SetType");
    if (!b || b->desc.type == type)
        return;
    b->desc.type = type;
    // Force gathered under the old type must not act later, when the body becomes dynamic again.
    b->force = Vector3(0.0f);
    SortMoving(*b);
    Rebuild(*b);
}

void PhysicsWorld::SetBox(BodyHandle handle, bool hasBox, const Vector3& center, const Vector3& size) {
    Body* b = Find(handle, "SetBox");
    if (!b)
        return;
    if (b->desc.hasBox == hasBox && b->desc.boxCenter == center && b->desc.boxSize == size)
        return;
    // The pose has to be read while desc still holds the old centre, since PosePosition subtracts
    // it.
    const Vector3 position = b->PosePosition();
    const Quaternion rotation = b->PoseRotation();
    b->desc.hasBox = hasBox;
    b->desc.boxCenter = center;
    b->desc.boxSize = size;
    // The centre of mass moves with the box centre; the pose stays.
    b->rigid->setCenterOfMassTransform(b->CenterTransform(position, rotation));
    // For a kinematic body the call above leaves the earlier placement here, and Bullet would turn
    // the mere shift of the centre into a speed.
    b->rigid->setInterpolationWorldTransform(b->rigid->getCenterOfMassTransform());
    Rebuild(*b);
}

bool PhysicsWorld::IsTrigger(BodyHandle handle) const {
    const Body* b = Find(handle, "IsTrigger");
    return b && b->desc.isTrigger;
}

void PhysicsWorld::SetTrigger(BodyHandle handle, bool isTrigger) {
    Body* b = Find(handle, "SetTrigger");
    if (!b || b->desc.isTrigger == isTrigger)
        return;
    b->desc.isTrigger = isTrigger;
    // The flag decides both the pair filter and, for a static body, which of the two worlds holds
    // it.
    Rebuild(*b);
}

int PhysicsWorld::Layer(BodyHandle handle) const {
    const Body* b = Find(handle, "Layer");
    return b ? b->desc.layer : 0;
}

void PhysicsWorld::SetLayer(BodyHandle handle, int layer) {
    Body* b = Find(handle, "SetLayer");
    layer = ClampLayer(layer);
    if (!b || b->desc.layer == layer)
        return;
    // For a trigger this is enough, as FindOverlaps reads the layer at each step.
    b->desc.layer = layer;
    // Bullet filters pairs when they form: re-entering the broadphase forms them anew.
    if (!b->desc.isTrigger)
        Rebuild(*b);
}

void PhysicsWorld::SetMass(BodyHandle handle, float mass) {
    Body* b = Find(handle, "SetMass");
    if (!b || b->desc.mass == mass)
        return;
    // Kept for a static or kinematic body as well; it takes effect when the type becomes dynamic.
    b->desc.mass = mass;
    if (b->desc.type == BodyType::Dynamic)
        Rebuild(*b);
}

void PhysicsWorld::SetDrag(BodyHandle handle, float drag) {
    // Read afresh at each step, so no rebuild is needed.
    if (Body* b = Find(handle, "SetDrag"))
        b->desc.drag = drag;
}

void PhysicsWorld::SetAngularDrag(BodyHandle handle, float angularDrag) {
    if (Body* b = Find(handle, "SetAngularDrag"))
        b->desc.angularDrag = angularDrag;
}

void PhysicsWorld::SetUseGravity(BodyHandle handle, bool useGravity) {
    if (Body* b = Find(handle, "SetUseGravity"))
        b->desc.useGravity = useGravity;
}

void PhysicsWorld::SetFreezeRotation(BodyHandle handle, bool x, bool y, bool z) {
    Body* b = Find(handle, "SetFreezeRotation");
    if (!b)
        return;
    // Stored as well as applied, so that a later Rebuild sets the same axes again.
    b->desc.freezeRotationX = x;
    b->desc.freezeRotationY = y;
    b->desc.freezeRotationZ = z;
    btRigidBody& rb = *b->rigid;
    rb.setAngularFactor(btVector3(x ? 0.0f : 1.0f, y ? 0.0f : 1.0f, z ? 0.0f : 1.0f));
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
}

void* PhysicsWorld::UserData(BodyHandle handle) const {
    const Body* b = Find(handle, "UserData");
    return b ? b->desc.userData : nullptr;
}

Vector3 PhysicsWorld::Position(BodyHandle handle) const {
    const Body* b = Find(handle, "Position");
    return b ? b->PosePosition() : Vector3(0.0f);
}

Quaternion PhysicsWorld::Rotation(BodyHandle handle) const {
    const Body* b = Find(handle, "Rotation");
    return b ? b->PoseRotation() : Math::Identity();
}

void PhysicsWorld::SetPose(BodyHandle handle, const Vector3& position, const Quaternion& rotation) {
    Body* b = Find(handle, "SetPose");
    if (!b)
        return;
    btRigidBody& rb = *b->rigid;
    // For a kinematic body Bullet keeps the previous placement to work out its velocity.
    rb.setCenterOfMassTransform(b->CenterTransform(position, glm::normalize(rotation)));
    // A turn still waiting from MoveRotation would overwrite this rotation at the next step.
    b->hasMoveRotation = false;
    // Bounds of static bodies are not refreshed while stepping, so a moved one would be searched
    // for at its old place.
    if (b->inWorld)
        (b->inTriggerWorld ? m_Bullet->triggerWorld : m_Bullet->world).updateSingleAabb(&rb);
}

// Takes effect at the next step; of several calls before it, the last one counts.
void PhysicsWorld::MoveRotation(BodyHandle handle, const Quaternion& rotation) {
    Body* b = Find(handle, "MoveRotation");
    if (!b)
        return;
    b->hasMoveRotation = true;
    b->moveRotation = glm::normalize(rotation);
}

Vector3 PhysicsWorld::Velocity(BodyHandle handle) const {
    const Body* b = Find(handle, "Velocity");
    return b ? ToVec(b->rigid->getLinearVelocity()) : Vector3(0.0f);
}

void PhysicsWorld::SetVelocity(BodyHandle handle, const Vector3& velocity) {
    Body* b = Find(handle, "SetVelocity");
    // Static and kinematic bodies ignore this without an error.
    if (b && b->desc.type == BodyType::Dynamic)
        b->rigid->setLinearVelocity(ToBt(velocity));
}

Vector3 PhysicsWorld::AngularVelocity(BodyHandle handle) const {
    const Body* b = Find(handle, "AngularVelocity");
    return b ? ToVec(b->rigid->getAngularVelocity()) : Vector3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyHandle handle, const Vector3& radiansPerSecond) {
    Body* b = Find(handle, "SetAngularVelocity");
    if (b && b->desc.type == BodyType::Dynamic)
        b->rigid->setAngularVelocity(ToBt(radiansPerSecond) * b->rigid->getAngularFactor());
}

void PhysicsWorld::AddForce(BodyHandle handle, const Vector3& force) {
    Body* b = Find(handle, "AddForce");
    // Calls before a step add up; the sum acts for that one step.
    if (b && b->desc.type == BodyType::Dynamic)
        b->force += force;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) {
        Log::Error("PhysicsWorld::SetLayerCollision: layers {} and {} must be in 0..{}", a, b,
                   LAYER_COUNT - 1);
        return;
    }
    // Leaving early spares the rebuilds below when a whole matrix is set again with few changes.
    if (LayersCollide(a, b) == collide)
        return;
    // Both rows are kept alike, so LayersCollide can read just one. For layers 1 and 3 the bits
    // are 2 and 8: row 1 gets or loses 8, row 3 gets or loses 2.
    const uint32_t bitA = 1u << a;
    const uint32_t bitB = 1u << b;
    if (collide) {
        m_LayerMasks[static_cast<size_t>(a)] |= bitB;
        m_LayerMasks[static_cast<size_t>(b)] |= bitA;
    } else {
        m_LayerMasks[static_cast<size_t>(a)] &= ~bitB;
        m_LayerMasks[static_cast<size_t>(b)] &= ~bitA;
    }
    // Solid pairs already formed were filtered under the old matrix.
    for (auto& body : m_Bodies)
        if (body->inWorld && !body->desc.isTrigger && (body->desc.layer == a || body->desc.layer == b))
            Rebuild(*body);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT)
        return false;
    return (m_LayerMasks[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::IntegrateVelocities(float dt) {
    for (Body* body : m_Moving) {
        Body& b = *body;
        // A disabled body keeps its gathered force and pending turn until a step finds it enabled.
        if (!b.inWorld)
            continue;
        btRigidBody& rb = *b.rigid;
        if (b.hasMoveRotation) {
            b.hasMoveRotation = false;
            // Built from the pose position, so the body turns about its own origin and not about
            // the box centre.
            const btTransform target = b.CenterTransform(b.PosePosition(), b.moveRotation);
            if (b.desc.type == BodyType::Kinematic)
                rb.setWorldTransform(target); // Bullet derives the turning speed from the move
            else
                rb.setCenterOfMassTransform(target);
        }
        if (b.desc.type != BodyType::Dynamic)
            continue;
        Vector3 accel = b.force / std::max(b.desc.mass, MIN_MASS);
        if (b.desc.useGravity)
            accel += m_Gravity;
        // Dividing by 1 + drag * dt slows the body but cannot reverse it, however large the drag:
        // speed 10 with drag 1 and a step of 0.02 becomes 10 / 1.02, about 9.8. Negative drag
        // counts as none.
        Vector3 v = (ToVec(rb.getLinearVelocity()) + accel * dt) / (1.0f + std::max(b.desc.drag, 0.0f) * dt);
        Vector3 w = ToVec(rb.getAngularVelocity()) / (1.0f + std::max(b.desc.angularDrag, 0.0f) * dt);
        rb.setLinearVelocity(ToBt(v));
        rb.setAngularVelocity(ToBt(w) * rb.getAngularFactor());
        b.force = Vector3(0.0f);
    }
}

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that a NaN step is refused too.
    if (!(dt > 0.0f)) {
        Log::Error("PhysicsWorld::Step: the step must be above 0 (got {})", dt);
        return;
    }
    IntegrateVelocities(dt);
    // With 0 sub-steps Bullet advances once by exactly dt, without collecting leftover time or
    // interpolating.
    m_Bullet->world.stepSimulation(dt, 0, dt);
    FindOverlaps();
}

// Finds the trigger overlaps of the current poses and sorts them against the last ones into
// m_Enters and m_Exits. The search starts from moving bodies alone, so two static bodies never
// make a pair.
void PhysicsWorld::FindOverlaps() {
    btDiscreteDynamicsWorld& w = m_Bullet->world;
    // The step has moved these bodies since their bounds were last entered in the broadphase.
    for (Body* body : m_Moving)
        if (body->inWorld)
            w.updateSingleAabb(body->rigid.get());

    struct Query : btBroadphaseAabbCallback {
        const PhysicsWorld* world = nullptr;
        const Body* self = nullptr;
        OrientedBox selfBox;
        std::vector<PairKey>* out = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* other = static_cast<const Body*>(
                static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
            if (!other || other == self || !other->desc.hasBox)
                return true;
            // Two solid bodies are Bullet's business; a reported pair has at least one trigger.
            if (!self->desc.isTrigger && !other->desc.isTrigger)
                return true;
            // A pair of two moving bodies is found from the one with the lower id.
            if (other->NonStatic() && other->id < self->id)
                return true;
            if (!world->LayersCollide(self->desc.layer, other->desc.layer))
                return true;
            // The broadphase compares axis-aligned bounds, which a rotated box does not fill, so
            // the exact test decides.
            if (!BoxesOverlap(selfBox, other->WorldBox()))
                return true;
            // The lower id goes first, so a pair has the same key in each step and can be matched
            // with m_Pairs.
            out->push_back({std::min(self->id, other->id), std::max(self->id, other->id)});
            return true;
        }
    } query;
    query.world = this;
    query.out = &m_Found;
    m_Found.clear();
    for (const Body* body : m_Moving) {
        const Body& b = *body;
        if (!b.inWorld || !b.desc.hasBox)
            continue;
        btVector3 lo, hi;
        b.box->getAabb(b.rigid->getWorldTransform(), lo, hi);
        query.self = &b;
        query.selfBox = b.WorldBox();
        w.getBroadphase()->aabbTest(lo, hi, query);
        // Static triggers are in the other world's broadphase, which needs a query of its own.
        m_Bullet->triggerWorld.getBroadphase()->aabbTest(lo, hi, query);
    }
    // Both lists must be sorted and free of duplicates for the merge below.
    std::sort(m_Found.begin(), m_Found.end());
    m_Found.erase(std::unique(m_Found.begin(), m_Found.end()), m_Found.end());

    m_Exits.clear();
    // Exits queued since the last step come first. Their pairs have already left m_Pairs, so the
    // merge does not list them again.
    m_Exits.swap(m_QueuedExits);
    m_Enters.clear();
    auto prev = m_Pairs.begin();
    auto now = m_Found.begin();
    // Walks both sorted lists together: with 1-2 and 1-5 before and 1-5 and 2-7 now, 1-2 becomes
    // an exit, 1-5 is passed over and 2-7 becomes an enter.
    while (prev != m_Pairs.end() || now != m_Found.end()) {
        if (now == m_Found.end() || (prev != m_Pairs.end() && *prev < *now)) {
            m_Exits.push_back(MakePair(*prev++));
        } else if (prev == m_Pairs.end() || *now < *prev) {
            m_Enters.push_back(MakePair(*now++));
        } else {
            ++prev;
            ++now;
        }
    }
    // The pairs found now are the ones to compare with next time; swapping keeps the storage of
    // both lists.
    m_Pairs.swap(m_Found);
}

// Appends to `out` and empties the queue, so the next step does not report these exits a second
// time.
void PhysicsWorld::TakeQueuedExits(std::vector<TriggerPair>& out) {
    out.insert(out.end(), m_QueuedExits.begin(), m_QueuedExits.end());
    m_QueuedExits.clear();
}

} // namespace Engine
