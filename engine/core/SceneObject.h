#pragma once
// A node of a scene: a name, an active flag, a layer, a transform and components.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Scene;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    // A new active object at the root of the active scene, or under a parent (local placement kept).
    static SceneObject* Create(const std::string& name, Transform* parent = nullptr);
    // As Create, with a transform of a subclass (a rect transform for interface objects).
    static SceneObject* Create(const std::string& name, std::unique_ptr<Transform> transform,
                               Transform* parent);

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    int Layer() const { return m_Layer; }
    void SetLayer(int layer) {
        if (layer == m_Layer)
            return;
        m_Layer = layer;
        m_Transform->NotifyListeners();
    }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }

    Transform* GetTransform() const { return m_Transform; }
    Scene* GetScene() const;

    template <typename T> T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AddComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <typename T> T* GetComponent() const {
        for (const auto& c : m_Components)
            if (!c->IsDestroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    template <typename T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_Components)
            if (!c->IsDestroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (Transform* child : m_Transform->Children())
            if (T* t = child->GetSceneObject()->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy)
            return;
        GetComponents(out);
        for (Transform* child : m_Transform->Children())
            child->GetSceneObject()->GetComponentsInChildren(out, includeInactive);
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <typename T> T* GetComponentInParent() const {
        for (const Transform* t = m_Transform; t; t = t->Parent())
            if (T* c = t->GetSceneObject()->GetComponent<T>())
                return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

private:
    friend class World;
    friend class Transform;
    SceneObject(const std::string& name, std::unique_ptr<Transform> transform);
    // Recomputes the effective active state of this subtree and runs the hooks that follow.
    void RefreshActiveInHierarchy();

    std::vector<std::unique_ptr<Component>> m_Components;
    Transform* m_Transform = nullptr;
    Scene* m_Scene = nullptr; // set on roots only; children report their root's scene
    std::string m_Tag;
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
};

template <typename T> T* Component::GetComponent() const {
    return m_SceneObject->GetComponent<T>();
}
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_SceneObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const {
    return m_SceneObject->GetComponentInParent<T>();
}

} // namespace Engine
