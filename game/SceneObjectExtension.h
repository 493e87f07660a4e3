#pragma once
// Shortcuts on scene objects: activation, components, children and searches below the object,
// parents, layers, names. Searches that skip inactive objects go by being active in the
// hierarchy, so an inactive object hides its whole branch.
#include "ComponentExtension.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"

#include <string>
#include <string_view>
#include <vector>

class SceneObjectExtension {
public:
    // The suffix the engine gives the name of an instantiated template.
    static constexpr std::string_view CLONE_SUFFIX = "(Clone)";

    // The object's own active flag (not whether its parents are active).
    static bool IsActive(const Engine::SceneObject& self) { return self.ActiveSelf(); }

    template <typename T> static T* AddComponent(Engine::SceneObject& self) { return self.AddComponent<T>(); }
    // Adds a T and copies the values of toAdd into it (see ComponentExtension::GetCopyOf).
    template <typename T> static T* AddComponent(Engine::SceneObject& self, const T& toAdd);
    // The component, added first when there is none.
    template <typename T> static T* SafeGetComponent(Engine::SceneObject& self) {
        T* component = self.GetComponent<T>();
        return component != nullptr ? component : self.AddComponent<T>();
    }
    // The same by registered type; null, with an error line, for a type that cannot be added.
    static Engine::Component* SafeGetComponent(Engine::SceneObject& self, const Engine::TypeInfo& type);

    // Every descendant at any depth, depth first, without the object itself.
    static std::vector<Engine::SceneObject*> GetChildren(const Engine::SceneObject& self,
                                                         bool includeInactive);
    // The direct children, active or not, in child order.
    static std::vector<Engine::SceneObject*> GetChildrenWithoutGrandchildren(const Engine::SceneObject& self);
    template <typename T>
    static std::vector<T*> GetComponentsInChildrenWithoutSelf(const Engine::SceneObject& self,
                                                              bool includeInactive) {
        std::vector<T*> out;
        for (Engine::SceneObject* child : GetChildren(self, includeInactive))
            child->GetComponents(out);
        return out;
    }
    // Detaches every active descendant from its parent and destroys it (at the end of the frame).
    static void RemoveChildren(Engine::SceneObject& self);

    // Destroys the first T at the end of the frame; it is no longer found from now on.
    template <typename T> static void RemoveComponent(Engine::SceneObject& self) {
        if (T* component = self.GetComponent<T>())
            Engine::World::Current().Destroy(component);
    }
    // The engine tears components down only at the end of the frame, so this is RemoveComponent:
    // the component is gone for every search at once and its OnDestroy runs at the frame's end.
    template <typename T> static void RemoveComponentImmediate(Engine::SceneObject& self) {
        RemoveComponent<T>(self);
    }
    template <typename T> static void RemoveComponents(Engine::SceneObject& self) {
        for (T* component : self.GetComponents<T>())
            Engine::World::Current().Destroy(component);
    }

    template <typename T> static bool HasComponent(const Engine::SceneObject& self) {
        return self.GetComponent<T>() != nullptr;
    }
    static bool HasComponent(const Engine::SceneObject& self, const Engine::TypeInfo& type);
    // False for a name no component type is registered under.
    static bool HasComponent(const Engine::SceneObject& self, const std::string& typeName);

    // The engine's search of a child by name or by a path of names below the object.
    static Engine::Transform* Find(const Engine::SceneObject& self, const std::string& name);
    static Engine::SceneObject* FindSceneObject(const Engine::SceneObject& self, const std::string& name);
    template <typename T> static T* FindComponent(const Engine::SceneObject& self, const std::string& name) {
        Engine::SceneObject* found = FindSceneObject(self, name);
        return found != nullptr ? found->GetComponent<T>() : nullptr;
    }
    // The first of the object itself and its descendants with this name.
    static Engine::SceneObject* FindSceneObjectDeep(const Engine::SceneObject& self, const std::string& name,
                                                    bool includeInactive);

    static bool HasChild(const Engine::SceneObject& self) { return self.GetTransform()->ChildCount() > 0; }
    // Null, with an error line, for an index outside the children.
    static Engine::SceneObject* GetChild(const Engine::SceneObject& self, int index);

    // Makes the object a child of the parent, keeping its world placement.
    static void SetParent(Engine::SceneObject& self, Engine::SceneObject& parent);
    static void SetParent(Engine::SceneObject& self, Engine::Component& parent);
    static bool HasParent(const Engine::SceneObject& self) {
        return self.GetTransform()->Parent() != nullptr;
    }
    static Engine::SceneObject* GetParent(const Engine::SceneObject& self);
    static Engine::SceneObject* GetRoot(const Engine::SceneObject& self);

    // A name no layer has logs an error and leaves the layer as it is.
    static void SetLayer(Engine::SceneObject& self, const std::string& layerName);
    static int GetLayer(const Engine::SceneObject& self) { return self.Layer(); }
    static void SetLayerRecursively(Engine::SceneObject& self, int layer);
    static void SetLayerRecursively(Engine::SceneObject& self, const std::string& layerName);

    // The names from the root down to the object, joined with "/".
    static std::string FullName(const Engine::SceneObject& self);
    // Removes one trailing CLONE_SUFFIX from the name.
    static void TrimCloneSuffix(Engine::SceneObject& self);

    // The object itself (when it qualifies) and its descendants, depth first.
    static std::vector<Engine::SceneObject*> SelfAndDescendants(const Engine::SceneObject& self,
                                                                bool includeInactive);

private:
    static int LayerFromName(const Engine::SceneObject& self, const std::string& layerName);
};

template <typename T> T* SceneObjectExtension::AddComponent(Engine::SceneObject& self, const T& toAdd) {
    return ComponentExtension::GetCopyOf<T>(*self.AddComponent<T>(), toAdd);
}
