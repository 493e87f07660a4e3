#pragma once
// Base of every component. A component lives on one scene object and gets the lifecycle hooks:
// Awake once when its object is first active, OnEnable/OnDisable when its effective state changes,
// OnDestroy at teardown.
#include "engine/core/Object.h"

#include <vector>

namespace Engine {

class SceneObject;
class Transform;
class World;

class Component : public Object {
public:
    SceneObject* GetSceneObject() const { return m_SceneObject; }
    Transform* GetTransform() const;
    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and past Awake.
    bool IsActiveAndEnabled() const { return m_Live; }
    bool IsAwake() const { return m_Awoken; }

    // Registered type name ("BoxCollider"); empty for unregistered types.
    virtual const char* TypeName() const { return ""; }

    // Edit-time hook, called after a loader or tool changed serialized fields.
    virtual void OnValidate() {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class World;
    void RefreshLive();
    // Told whenever the live state flips, before OnEnable or OnDisable.
    virtual void LiveChanged() {}

    SceneObject* m_SceneObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Live = false;
};

} // namespace Engine
