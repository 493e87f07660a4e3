/*
 * Ties scene components to backend bodies. Rebind decides which body each joined collider and
 * rigidbody of an object uses, when one joins and when a leaving one affects what stays behind.
 * Changed colliders gather in m_Changed; FixedStep pushes them, steps the backend, writes poses
 * back and queues the trigger pairs. RunQueue hands each pair to Send for both sides, one pair at
 * a time even when a callback ends further overlaps. Callbacks for behaviours that have not
 * started wait in m_Held until AfterStart gives them out.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/World.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fmt/format.h>

namespace Engine {
namespace {

// The sign of the scale is kept here but dropped for the size: with scale (-2, 1, 1), centre (1,
// 0, 0) moves to (-2, 0, 0) while size (1, 1, 1) becomes (2, 1, 1).
Vector3 ScaledCenter(const Vector3& center, const Vector3& scale) {
    return center * scale;
}
Vector3 ScaledSize(const Vector3& size, const Vector3& scale) {
    return glm::abs(size * scale);
}

// A layer by the project's name for it, or by number; -1 unless it is one of the physics layers.
int LayerByName(const std::string& name) {
    int layer = Layers::NameToLayer(name);
    if (layer < 0) {
        // The whole text has to be the number: "3" gives 3, while "3x" and an empty name give -1.
        auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), layer);
        if (error != std::errc() || end != name.data() + name.size())
            layer = -1;
    }
    return layer >= 0 && layer < PhysicsWorld::LAYER_COUNT ? layer : -1;
}

// Keeps the order of the remaining items; an item that is not listed changes nothing.
template <typename T> void Unlist(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

} // namespace

void PhysicsSystem::AddCollider(Collider& c) {
    if (c.m_System)
        return;
    c.m_System = this;
    c.m_Order = m_NextOrder++;
    c.GetTransform()->AddListener(c);
    m_Colliders.push_back(&c);
    // Rebind looks only at components whose m_System is this system, so the collider must have
    // joined before this call.
    Rebind(*c.GetSceneObject());
}

// Leaves in a fixed order: off the lists, then the rigidbody lets go of the shared body, then the
// body is destroyed. Clearing m_System first makes the Rebind at the end pass over this collider.
void PhysicsSystem::RemoveCollider(Collider& c) {
    if (c.m_System != this)
        return;
    Unlist(m_Colliders, &c);
    c.GetTransform()->RemoveListener(c);
    if (c.m_SyncQueued) {
        Unlist(m_Changed, &c);
        c.m_SyncQueued = false;
    }
    c.m_System = nullptr;
    Rigidbody* rb = c.m_AttachedRigidbody;
    c.m_AttachedRigidbody = nullptr;
    if (rb && rb->m_Body == c.m_Body) {
        // The velocities must be read before DestroyBody below. Rebind gives them to the
        // rigidbody's next body, as its emptied handle differs from the new one.
        SaveMotion(*rb);
        rb->m_Body = {};
        rb->m_Collider = nullptr;
    }
    if (c.m_Body) {
        // Destroying the body queues exits for the overlaps it was in; ReportRemovedBodies picks
        // them up at the end.
        m_World.DestroyBody(c.m_Body);
        c.m_Body = {};
    }
    SceneObject& object = *c.GetSceneObject();
    // A rigidbody that stays behind needs another shape, or none.
    if (rb && rb->m_System == this && object.ActiveInHierarchy() && !object.IsDestroyRequested())
        Rebind(object);
    ReportRemovedBodies();
}

void PhysicsSystem::AddRigidbody(Rigidbody& rb) {
    if (rb.m_System)
        return;
    rb.m_System = this;
    m_Rigidbodies.push_back(&rb);
    Rebind(*rb.GetSceneObject());
}

void PhysicsSystem::RemoveRigidbody(Rigidbody& rb) {
    if (rb.m_System != this)
        return;
    Unlist(m_Rigidbodies, &rb);
    rb.m_System = nullptr;
    if (rb.m_Body)
        SaveMotion(rb);
    // A body borrowed from a collider stays with that collider; only the rigidbody's own boxless
    // body is destroyed.
    if (rb.m_OwnBody)
        m_World.DestroyBody(rb.m_Body);
    rb.m_Body = {};
    rb.m_OwnBody = false;
    rb.m_Collider = nullptr;
    // Its collider, if still in, becomes static.
    Rebind(*rb.GetSceneObject());
    ReportRemovedBodies();
}

void PhysicsSystem::SaveMotion(Rigidbody& rb) {
    if (!m_World.IsValid(rb.m_Body))
        return;
    rb.m_SavedVelocity = m_World.Velocity(rb.m_Body);
    rb.m_SavedAngularVelocity = m_World.AngularVelocity(rb.m_Body);
}

// Returns the layer to give the backend, but stores the object's own value in `synced`, even when
// it is out of range. SyncCollider compares against that stored value, so an unchanged bad layer
// is neither pushed nor logged at each sync.
int PhysicsSystem::LayerOf(SceneObject& object, int& synced, const char* what) {
    const int layer = object.Layer();
    if (layer >= 0 && layer < PhysicsWorld::LAYER_COUNT)
        return synced = layer;
    if (synced != layer)
        Log::Error("{} on '{}': layer {} is not one of 0..{}; using 0", what, object.Name(), layer,
                   PhysicsWorld::LAYER_COUNT - 1);
    synced = layer;
    return 0;
}

// Builds the body from the current transform and fields and records what it was given, so that a
// later SyncCollider pushes only differences.
void PhysicsSystem::CreateColliderBody(Collider& c) {
    Transform* t = c.GetTransform();
    Vector3 center, size;
    c.GetBox(center, size);
    const Vector3 scale = t->LossyScale();
    BodyDesc d;
    d.position = t->Position();
    d.rotation = t->Rotation();
    d.boxCenter = ScaledCenter(center, scale);
    d.boxSize = ScaledSize(size, scale);
    d.isTrigger = c.m_SyncedTrigger = c.m_IsTrigger;
    c.m_SyncedLayer = -1;
    d.layer = LayerOf(*c.GetSceneObject(), c.m_SyncedLayer, "Collider");
    d.userData = &c;
    c.m_Body = m_World.CreateBody(d);
    c.m_SyncedVersion = t->Version();
    // Centre and size are recorded before scaling; a changed scale is noticed through the
    // transform's version instead.
    c.m_SyncedCenter = center;
    c.m_SyncedSize = size;
}

// Pairs the object's first joined rigidbody with its first joined collider, both in component
// order. Can be repeated at any time: bodies that exist are reused, and the motion is carried over
// when the rigidbody changes body.
void PhysicsSystem::Rebind(SceneObject& object) {
    Rigidbody* rb = nullptr;
    m_ObjectColliders.clear();
    for (const auto& component : object.Components()) {
        if (auto* r = dynamic_cast<Rigidbody*>(component.get()); r && r->m_System == this && !rb)
            rb = r;
        if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->m_System == this)
            m_ObjectColliders.push_back(c);
    }
    Collider* attached = rb && !m_ObjectColliders.empty() ? m_ObjectColliders.front() : nullptr;
    if (rb && m_ObjectColliders.size() > 1)
        Log::Warning("Rigidbody on '{}': only its first collider moves with it; the other {} stay static",
                     object.Name(), m_ObjectColliders.size() - 1);
    // Read before the loop below: if a collider earlier in the component order has just joined,
    // the one used so far turns static there, and that clears its body's velocities.
    if (rb && rb->m_Body)
        SaveMotion(*rb);

    for (Collider* c : m_ObjectColliders) {
        if (!c->m_Body)
            CreateColliderBody(*c);
        c->m_AttachedRigidbody = c == attached ? rb : nullptr;
        if (c != attached)
            m_World.SetType(c->m_Body, BodyType::Static);
    }
    if (!rb)
        return;

    BodyHandle previous = rb->m_Body;
    if (attached) {
        // The boxless body only served while there was no collider; the collider's body takes
        // over.
        if (rb->m_OwnBody)
            m_World.DestroyBody(rb->m_Body);
        rb->m_OwnBody = false;
        rb->m_Body = attached->m_Body;
    } else if (!rb->m_OwnBody) {
        // With no collider to lend a body, the rigidbody gets one without a box. One it already
        // owns is kept.
        Transform* t = rb->GetTransform();
        BodyDesc d;
        d.hasBox = false;
        d.position = t->Position();
        d.rotation = t->Rotation();
        rb->m_Body = m_World.CreateBody(d);
        rb->m_OwnBody = true;
        rb->m_SyncedVersion = t->Version();
    }
    rb->m_Collider = attached;
    rb->Push();
    // The velocities go in last, as SetVelocity ignores a body that is not dynamic. A body that
    // stayed the same still has its motion.
    if (rb->m_Body != previous) {
        m_World.SetVelocity(rb->m_Body, rb->m_SavedVelocity);
        m_World.SetAngularVelocity(rb->m_Body, rb->m_SavedAngularVelocity);
    }
}

// The caller checks m_SyncQueued first. The list holds raw pointers, so RemoveCollider has to take
// a leaving collider off it.
void PhysicsSystem::QueueSync(Collider& c) {
    c.m_SyncQueued = true;
    m_Changed.push_back(&c);
}

void PhysicsSystem::SyncCollider(Collider& c) {
    Transform* t = c.GetTransform();
    Vector3 center, size;
    c.GetBox(center, size);
    const unsigned version = t->Version();
    if (version != c.m_SyncedVersion || center != c.m_SyncedCenter || size != c.m_SyncedSize) {
        const Vector3 scale = t->LossyScale();
        m_World.SetBox(c.m_Body, true, ScaledCenter(center, scale), ScaledSize(size, scale));
        // A change of the box alone must not push the pose, since SetPose also drops a turn
        // requested through MoveRotation.
        if (version != c.m_SyncedVersion)
            m_World.SetPose(c.m_Body, t->Position(), t->Rotation());
        c.m_SyncedVersion = version;
        c.m_SyncedCenter = center;
        c.m_SyncedSize = size;
    }
    if (c.m_IsTrigger != c.m_SyncedTrigger) {
        m_World.SetTrigger(c.m_Body, c.m_IsTrigger);
        c.m_SyncedTrigger = c.m_IsTrigger;
    }
    SceneObject& object = *c.GetSceneObject();
    if (object.Layer() != c.m_SyncedLayer)
        m_World.SetLayer(c.m_Body, LayerOf(object, c.m_SyncedLayer, "Collider"));
}

void PhysicsSystem::FixedStep(float fixedDelta) {
    // In the order the colliders joined, as a walk over all of them would push the changes.
    std::sort(m_Changed.begin(), m_Changed.end(),
              [](const Collider* a, const Collider* b) { return a->m_Order < b->m_Order; });
    for (Collider* c : m_Changed) {
        // Cleared before the sync, so a later change can queue the collider again.
        c->m_SyncQueued = false;
        SyncCollider(*c);
    }
    m_Changed.clear();
    for (Rigidbody* rb : m_Rigidbodies) {
        rb->Push();
        // A borrowed body gets its pose through its collider's sync; a body of its own has no
        // collider to report changes, so its version is compared at each step.
        if (!rb->m_OwnBody)
            continue;
        Transform* t = rb->GetTransform();
        if (t->Version() != rb->m_SyncedVersion) {
            m_World.SetPose(rb->m_Body, t->Position(), t->Rotation());
            rb->m_SyncedVersion = t->Version();
        }
    }

    m_World.Step(fixedDelta);
    WriteBack();

    // Exits are queued ahead of enters, so a receiver hears of the overlaps that ended before
    // those that began.
    for (const TriggerPair& p : m_World.TriggerExits())
        m_Queue.push_back({p, false});
    for (const TriggerPair& p : m_World.TriggerEnters())
        m_Queue.push_back({p, true});
    RunQueue();
}

void PhysicsSystem::WriteBack() {
    for (Rigidbody* rb : m_Rigidbodies) {
        // A kinematic body is written back only when m_WriteBack asks for it, and then once; a
        // dynamic one after each step.
        if (!rb->m_Body || (rb->m_IsKinematic && !rb->m_WriteBack))
            continue;
        rb->m_WriteBack = false;
        Transform* t = rb->GetTransform();
        t->SetPositionAndRotation(m_World.Position(rb->m_Body), m_World.Rotation(rb->m_Body));
        // The write above changes the transform's version. Recording it keeps the next step from
        // taking the backend's own result for an outside move and pushing it back.
        if (rb->m_Collider)
            rb->m_Collider->m_SyncedVersion = t->Version();
        else
            rb->m_SyncedVersion = t->Version();
    }
}

void PhysicsSystem::ReportRemovedBodies() {
    // The scratch list is used up before RunQueue starts, so a callback that removes another
    // collider and comes back here can refill it.
    m_Taken.clear();
    m_World.TakeQueuedExits(m_Taken);
    for (const TriggerPair& p : m_Taken) {
        if (m_Delivering) {
            // An overlap that ends before its enter was delivered is never reported at all.
            auto pending =
                std::find_if(m_Queue.begin() + static_cast<std::ptrdiff_t>(m_QueuePos) + 1, m_Queue.end(),
                             [&](const Pending& q) { return q.enter && q.pair.a == p.a && q.pair.b == p.b; });
            if (pending != m_Queue.end()) {
                m_Queue.erase(pending);
                continue;
            }
        }
        m_Queue.push_back({p, false});
    }
    RunQueue();
}

void PhysicsSystem::RunQueue() {
    // Callbacks may switch colliders; what they end is queued behind, never delivered inside.
    if (m_Delivering)
        return;
    m_Delivering = true;
    for (m_QueuePos = 0; m_QueuePos < m_Queue.size(); ++m_QueuePos) {
        // A copy, because callbacks may append to m_Queue and move its storage.
        const Pending p = m_Queue[m_QueuePos];
        auto* a = static_cast<Collider*>(p.pair.userA);
        auto* b = static_cast<Collider*>(p.pair.userB);
        if (!a || !b)
            continue;
        // Shared by both sides' callbacks of one enter: whether any of them has been delivered.
        bool begun = false;
        // Enters are numbered from 1, which leaves 0 to mark an exit.
        const uint64_t enter = p.enter ? ++m_LastEnter : 0;
        Send(*a, *b, enter, begun);
        Send(*b, *a, enter, begun);
    }
    m_Queue.clear();
    m_QueuePos = 0;
    m_Delivering = false;
}

// Delivers one side of a pair, or holds it in m_Held. Example: enter 5 reaches A, not started, and
// B, started. A's call is held; B's runs and marks A's as begun. If the overlap ends before A's
// Start, A's exit is held behind its enter and A later gets both. Had neither started, both held
// enters would be erased and nobody told.
void PhysicsSystem::Send(Collider& receiver, Collider& other, uint64_t enter, bool& begun) {
    // Leaving a scene is not leaving a trigger.
    if (World::Current().IsUnloadingScenes())
        return;
    SceneObject* object = receiver.GetSceneObject();
    if (!object->ActiveInHierarchy() || object->IsDestroyRequested())
        return;
    // A snapshot: callbacks may add components. Each is asked again, as an earlier one may
    // switch it off.
    m_Receivers.clear();
    for (const auto& component : object->Components())
        if (auto* b = dynamic_cast<Behaviour*>(component.get()))
            m_Receivers.push_back(b);
    for (Behaviour* b : m_Receivers) {
        if (!b->IsActiveAndEnabled())
            continue;
        if (!enter) {
            const size_t held = FindHeld(*b, &other);
            if (held < m_Held.size()) {
                // An overlap that ends before any side heard of it is never reported at all.
                if (!m_Held[held].begun) {
                    m_Held.erase(m_Held.begin() + static_cast<std::ptrdiff_t>(held));
                    continue;
                }
                m_Held.push_back({b->Life(), other.Life(), 0, false});
                continue;
            }
        }
        // Behind what it still waits for, in order.
        if (!b->HasStarted() || FindHeld(*b, nullptr) < m_Held.size()) {
            // `begun` is copied in, so an enter held on the second side knows that the first was
            // already told.
            m_Held.push_back({b->Life(), other.Life(), enter, begun});
            continue;
        }
        if (enter) {
            begun = true;
            MarkBegun(enter);
            b->OnTriggerEnter(other);
        } else {
            b->OnTriggerExit(other);
        }
    }
}

size_t PhysicsSystem::FindHeld(const Behaviour& receiver, const Collider* enteredBy) const {
    // While AfterStart is delivering, entries up to m_HeldPos are done with. Starting behind them
    // also means that an entry Send erases lies after the current position, which stays valid.
    const size_t from = m_DeliveringHeld ? m_HeldPos + 1 : 0;
    for (size_t i = from; i < m_Held.size(); ++i) {
        const Held& h = m_Held[i];
        if (h.receiver.get() != receiver.Life().get())
            continue;
        if (!enteredBy || (h.enter != 0 && h.other.get() == enteredBy->Life().get()))
            return i;
    }
    return m_Held.size();
}

// Gives out the held callbacks in the order they were added. Those whose receiver has still not
// started move to m_HeldWaiting, which becomes m_Held for the next pass.
void PhysicsSystem::AfterStart() {
    if (m_Held.empty())
        return;
    // Entries added while delivering (exits behind a held enter) are delivered in this pass.
    m_HeldWaiting.clear();
    m_DeliveringHeld = true;
    for (m_HeldPos = 0; m_HeldPos < m_Held.size(); ++m_HeldPos) {
        // A copy, as a callback may add to m_Held and move its storage.
        const Held h = m_Held[m_HeldPos];
        auto* b = static_cast<Behaviour*>(h.receiver->object);
        auto* other = static_cast<Collider*>(h.other->object);
        // The callback is dropped when either object is gone or the receiver has been switched off
        // since.
        if (!b || !other || !b->IsActiveAndEnabled())
            continue;
        if (!b->HasStarted()) {
            // Made during this frame's Start: its first frame is the next one.
            m_HeldWaiting.push_back(h);
            continue;
        }
        if (h.enter != 0) {
            // Marked before the call: the callback may switch a collider off, and the exit sent
            // from inside it must already see the enter as begun.
            MarkBegun(h.enter);
            b->OnTriggerEnter(*other);
        } else {
            b->OnTriggerExit(*other);
        }
    }
    m_DeliveringHeld = false;
    m_HeldPos = 0;
    // Swapped, not moved: both lists keep their capacity for the next frames.
    m_Held.swap(m_HeldWaiting);
    m_HeldWaiting.clear();
}

// Both lists are searched, since the other side's entry may already have been put off to the next
// frame in this pass.
void PhysicsSystem::MarkBegun(uint64_t enter) {
    for (Held& h : m_Held)
        if (h.enter == enter)
            h.begun = true;
    for (Held& h : m_HeldWaiting)
        if (h.enter == enter)
            h.begun = true;
}

void PhysicsSystem::LoadLayerCollisionMatrix(const Json& doc, LoadContext& ctx) {
    if (!doc.is_object())
        return;
    auto matrix = doc.find("layerCollisionMatrix");
    if (matrix == doc.end())
        return;
    LoadScope scope(ctx, "layerCollisionMatrix");
    if (!matrix->is_object()) {
        ctx.Error("expected an object of layer rows; the layer matrix is unchanged");
        return;
    }
    // Starts with no pair meeting, so a pair that no row lists is switched off. A bad row or item
    // is reported and skipped; the rest still counts.
    std::array<uint32_t, PhysicsWorld::LAYER_COUNT> meets{};
    for (auto row = matrix->begin(); row != matrix->end(); ++row) {
        LoadScope rowScope(ctx, row.key());
        const int a = LayerByName(row.key());
        if (a < 0) {
            ctx.Error(fmt::format("'{}' is not a physics layer (a layer name or 0..{})", row.key(),
                                  PhysicsWorld::LAYER_COUNT - 1));
            continue;
        }
        if (!row.value().is_array()) {
            ctx.Error("expected an array of layers");
            continue;
        }
        for (size_t i = 0; i < row.value().size(); ++i) {
            LoadScope itemScope(ctx, i);
            const Json& item = row.value()[i];
            int b = -1;
            // The number is range-checked as a long long before it is narrowed to int.
            if (item.is_string())
                b = LayerByName(item.get<std::string>());
            else if (item.is_number_integer() && item.get<long long>() >= 0 &&
                     item.get<long long>() < PhysicsWorld::LAYER_COUNT)
                b = static_cast<int>(item.get<long long>());
            if (b < 0) {
                // A name or a number is quoted; anything bigger is only named.
                ctx.Error(fmt::format("{} is not a physics layer (a layer name or 0..{})",
                                      item.is_string() || item.is_number() ? item.dump()
                                                                           : std::string(JsonKind(item)),
                                      PhysicsWorld::LAYER_COUNT - 1));
                continue;
            }
            // Recorded in both directions: row 0 listing 3 sets bit 3 of meets[0] and bit 0 of
            // meets[3], so one listing is enough.
            meets[static_cast<size_t>(a)] |= 1u << b;
            meets[static_cast<size_t>(b)] |= 1u << a;
        }
    }
    for (int a = 0; a < PhysicsWorld::LAYER_COUNT; ++a)
        for (int b = a; b < PhysicsWorld::LAYER_COUNT; ++b)
            m_World.SetLayerCollision(a, b, (meets[static_cast<size_t>(a)] >> b) & 1u);
}

} // namespace Engine
