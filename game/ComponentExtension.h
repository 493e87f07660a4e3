#pragma once
// Shortcuts on components, acting on the component's scene object and transform; they behave as
// their SceneObjectExtension counterparts. Also the copy of a component's values and the
// smoothing of a mesh's normals.
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gfx/MeshData.h"
#include "engine/scene/TypeRegistry.h"

#include <string>
#include <typeinfo>
#include <vector>

// A component type whose values can be copied: it copies every value it declares itself (not
// those of its base classes) from another instance.
template <typename T>
concept CopyableComponent = requires(T& target, const T& source) {
    target.CopyValuesFrom(source);
};

class ComponentExtension {
public:
    // Switches the scene object's own active flag; reads that flag.
    static void SetSceneObjectActive(Engine::Component& self, bool isActive);
    static bool IsSceneObjectActive(const Engine::Component& self);

    template <typename T> static T* AddComponent(Engine::Component& self) {
        return self.GetSceneObject()->AddComponent<T>();
    }
    template <typename T> static T* SafeGetComponent(Engine::Component& self) {
        T* component = self.GetComponent<T>();
        return component != nullptr ? component : self.GetSceneObject()->AddComponent<T>();
    }
    static Engine::Component* SafeGetComponent(Engine::Component& self, const Engine::TypeInfo& type);

    static std::vector<Engine::SceneObject*> GetChildrens(const Engine::Component& self,
                                                          bool includeInactive);
    static std::vector<Engine::SceneObject*> GetChildrenWithoutGrandchildren(const Engine::Component& self);
    template <typename T>
    static std::vector<T*> GetComponentsInChildrenWithoutSelf(const Engine::Component& self,
                                                              bool includeInactive) {
        std::vector<T*> out;
        for (Engine::SceneObject* child : GetChildrens(self, includeInactive))
            child->GetComponents(out);
        return out;
    }
    static void RemoveChildren(Engine::Component& self);

    template <typename T> static void RemoveComponent(Engine::Component& self) {
        if (T* component = self.GetComponent<T>())
            Engine::World::Current().Destroy(component);
    }
    // As RemoveComponent: the engine tears components down at the end of the frame only.
    template <typename T> static void RemoveComponentImmediate(Engine::Component& self) {
        RemoveComponent<T>(self);
    }
    template <typename T> static void RemoveComponents(Engine::Component& self) {
        for (T* component : self.GetSceneObject()->GetComponents<T>())
            Engine::World::Current().Destroy(component);
    }

    template <typename T> static bool HasComponent(const Engine::Component& self) {
        return self.GetComponent<T>() != nullptr;
    }
    static bool HasComponent(const Engine::Component& self, const Engine::TypeInfo& type);
    static bool HasComponent(const Engine::Component& self, const std::string& typeName);

    static Engine::Transform* Find(const Engine::Component& self, const std::string& name);
    static Engine::SceneObject* FindSceneObject(const Engine::Component& self, const std::string& name);
    template <typename T> static T* FindComponent(const Engine::Component& self, const std::string& name) {
        Engine::SceneObject* found = FindSceneObject(self, name);
        return found != nullptr ? found->GetComponent<T>() : nullptr;
    }
    // The result of FindDeep.
    static Engine::SceneObject* FindSceneObjectDeep(const Engine::Component& self, const std::string& name,
                                                    bool includeInactive);
    static Engine::SceneObject* FindDeep(const Engine::Component& self, const std::string& name,
                                         bool includeInactive);

    static bool HasChild(const Engine::Component& self);
    static Engine::SceneObject* GetChild(const Engine::Component& self, int index);

    static void SetParent(Engine::Component& self, Engine::Component& parent);
    static void SetParent(Engine::Component& self, Engine::SceneObject& parent);
    static bool HasParent(const Engine::Component& self);
    static Engine::SceneObject* GetParent(const Engine::Component& self);
    static Engine::SceneObject* GetRoot(const Engine::Component& self);

    static void SetLayer(Engine::Component& self, const std::string& layerName);
    static int GetLayer(const Engine::Component& self);
    static bool CompLayer(const Engine::Component& self, int layer) { return GetLayer(self) == layer; }
    static void SetLayerRecursively(Engine::Component& self, int layer);
    static void SetLayerRecursively(Engine::Component& self, const std::string& layerName);

    // Copies other's values into self when both are of the very same type, and returns self as a
    // T; null when the types differ. C++ has no reflection, so the type names its values itself
    // through CopyValuesFrom.
    template <CopyableComponent T>
    static T* GetCopyOf(Engine::Component& self, const Engine::Component& other) {
        if (typeid(self) != typeid(other))
            return nullptr;
        auto* target = dynamic_cast<T*>(&self);
        const auto* source = dynamic_cast<const T*>(&other);
        if (target == nullptr || source == nullptr)
            return nullptr;
        target->CopyValuesFrom(*source);
        return target;
    }

    // Every vertex gets the mean (not normalised again) of the normals of all vertices at exactly
    // its position.
    static void MeshNormalAverage(Engine::MeshData& mesh);
};
