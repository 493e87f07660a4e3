/*
 * Builds scene objects, ties their components and children to their lifetime, and works out which
 * of them are active. Create links a new object under a parent or into a scene before refreshing
 * its active state, since that state depends on the parent. The refresh runs the Awake and enable
 * hooks from the top down, or leaves them to the world while an activation batch is open.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

SceneObject::SceneObject(const std::string& name, std::unique_ptr<Transform> transform) {
    m_Name = name;
    if (!transform)
        transform = std::make_unique<Transform>();
    m_Transform = transform.get();
    m_Transform->m_SceneObject = this;
    m_Components.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Children are owned through the hierarchy.
    std::vector<Transform*> children = m_Transform->m_Children;
    // The links are cut in both directions before the deletes, so no child being destroyed still
    // points at this half-destroyed object.
    m_Transform->m_Children.clear();
    for (Transform* c : children) {
        c->m_Parent = nullptr;
        delete c->GetSceneObject();
    }
    // Components in reverse order of addition; the transform goes last.
    while (!m_Components.empty())
        m_Components.pop_back();
}

SceneObject* SceneObject::Create(const std::string& name, Transform* parent) {
    return Create(name, nullptr, parent);
}

SceneObject* SceneObject::Create(const std::string& name, std::unique_ptr<Transform> transform,
                                 Transform* parent) {
    World& world = World::Current();
    auto* obj = new SceneObject(name, std::move(transform));
    if (parent) {
        parent->AttachChild(obj->m_Transform, -1);
        obj->m_Transform->MarkDirty();
    } else {
        Scene* scene = world.ActiveScene();
        if (!scene)
            scene = &world.CreateScene("Untitled");
        world.AddRoot(*scene, obj);
    }
    obj->RefreshActiveInHierarchy();
    return obj;
}

Scene* SceneObject::GetScene() const {
    const Transform* t = m_Transform;
    while (t->Parent())
        t = t->Parent();
    return t->GetSceneObject()->m_Scene;
}

void SceneObject::SetActive(bool active) {
    if (m_ActiveSelf == active)
        return;
    m_ActiveSelf = active;
    RefreshActiveInHierarchy();
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component)
        return nullptr;
    if (dynamic_cast<Transform*>(component.get())) {
        Log::Error("SceneObject '{}': a second transform cannot be added", m_Name);
        return nullptr;
    }
    Component* raw = component.get();
    raw->m_SceneObject = this;
    m_Components.push_back(std::move(component));
    // Registered before Awake and RefreshLive, so the world knows the behaviour by the time its
    // live state first flips.
    if (auto* b = dynamic_cast<Behaviour*>(raw))
        World::Current().RegisterBehaviour(b);
    // On an inactive object outside a batch neither branch runs: Awake waits for the refresh that
    // turns the object active.
    if (m_ActiveInHierarchy && !World::Current().InActivationBatch()) {
        raw->m_Awoken = true;
        raw->Awake();
        raw->RefreshLive();
    } else if (World::Current().InActivationBatch()) {
        World::Current().DeferActivation(this);
    }
    return raw;
}

void SceneObject::RefreshActiveInHierarchy() {
    World& world = World::Current();
    if (world.InActivationBatch()) {
        world.DeferActivation(this);
        return;
    }
    const Transform* parent = m_Transform->Parent();
    // A root counts as having an active parent. The parent's stored state is used as it is, so
    // parents must be refreshed before their children.
    bool parentActive = parent ? parent->GetSceneObject()->m_ActiveInHierarchy : true;
    bool now = m_ActiveSelf && parentActive && !IsDestroyRequested();
    bool changed = now != m_ActiveInHierarchy;
    m_ActiveInHierarchy = now;
    // An object that was already active is walked too, since components added during a batch have
    // not had their Awake.
    if (now) {
        // Index loop: Awake may add components.
        for (size_t i = 0; i < m_Components.size(); ++i) {
            Component* c = m_Components[i].get();
            if (!c->m_Awoken && !c->IsDestroyRequested()) {
                // Set before the call, so a refresh started from inside Awake does not run Awake a
                // second time.
                c->m_Awoken = true;
                c->Awake();
                if (!m_ActiveInHierarchy)
                    return; // Awake deactivated us; that call already ran the rest
            }
            c->RefreshLive();
            // OnEnable may have deactivated the object; the nested refresh has then already dealt
            // with the components and children.
            if (!m_ActiveInHierarchy)
                return;
        }
    } else if (changed) {
        for (size_t i = 0; i < m_Components.size(); ++i)
            m_Components[i]->RefreshLive();
    }
    // An object that stays inactive changes nothing below it. One that stays active goes on,
    // because a descendant may still need its Awake.
    if (!changed && !now)
        return;
    // By index, with the size read each time, since the hooks run below may add children.
    for (size_t i = 0; i < m_Transform->m_Children.size(); ++i)
        m_Transform->m_Children[i]->GetSceneObject()->RefreshActiveInHierarchy();
}

} // namespace Engine
