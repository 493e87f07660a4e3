/*
 * Lets code that holds only a component work on the object it belongs to. Apart from the mesh
 * helper, the functions here keep no state: they take the component's scene object and pass the
 * call on, mostly to SceneObjectExtension, so a change of behaviour belongs there. They
 * dereference the scene object without a check, so the component must be attached to one.
 * MeshNormalAverage stands apart and works on mesh data alone, changing it in place.
 */
#include "ComponentExtension.h"

#include "SceneObjectExtension.h"
#include "SceneObjectExtensions.h"

#include <map>

using Engine::Component;
using Engine::SceneObject;

void ComponentExtension::SetSceneObjectActive(Component& self, bool isActive) {
    self.GetSceneObject()->SetActive(isActive);
}

bool ComponentExtension::IsSceneObjectActive(const Component& self) {
    return self.GetSceneObject()->ActiveSelf();
}

// For a type known only at run time; the template of the same name in the header serves types
// known at compile time.
Component* ComponentExtension::SafeGetComponent(Component& self, const Engine::TypeInfo& type) {
    return SceneObjectExtension::SafeGetComponent(*self.GetSceneObject(), type);
}

// GetComponentsInChildrenWithoutSelf walks this list, so what it holds decides which components
// that template collects.
std::vector<SceneObject*> ComponentExtension::GetChildrens(const Component& self, bool includeInactive) {
    return SceneObjectExtension::GetChildren(*self.GetSceneObject(), includeInactive);
}

std::vector<SceneObject*> ComponentExtension::GetChildrenWithoutGrandchildren(const Component& self) {
    return SceneObjectExtension::GetChildrenWithoutGrandchildren(*self.GetSceneObject());
}

void ComponentExtension::RemoveChildren(Component& self) {
    SceneObjectExtension::RemoveChildren(*self.GetSceneObject());
}

bool ComponentExtension::HasComponent(const Component& self, const Engine::TypeInfo& type) {
    return SceneObjectExtension::HasComponent(*self.GetSceneObject(), type);
}

bool ComponentExtension::HasComponent(const Component& self, const std::string& typeName) {
    return SceneObjectExtension::HasComponent(*self.GetSceneObject(), typeName);
}

Engine::Transform* ComponentExtension::Find(const Component& self, const std::string& name) {
    return SceneObjectExtension::Find(*self.GetSceneObject(), name);
}

// FindComponent in the header builds on this and takes null to mean that nothing was found.
SceneObject* ComponentExtension::FindSceneObject(const Component& self, const std::string& name) {
    return SceneObjectExtension::FindSceneObject(*self.GetSceneObject(), name);
}

SceneObject* ComponentExtension::FindSceneObjectDeep(const Component& self, const std::string& name,
                                                     bool includeInactive) {
    return FindDeep(self, name, includeInactive);
}

// Goes to SceneObjectExtensions, with a final s, which is a different class from the one behind
// Find and FindSceneObject.
SceneObject* ComponentExtension::FindDeep(const Component& self, const std::string& name,
                                          bool includeInactive) {
    return SceneObjectExtensions::FindDeep(*self.GetSceneObject(), name, includeInactive);
}

bool ComponentExtension::HasChild(const Component& self) {
    return SceneObjectExtension::HasChild(*self.GetSceneObject());
}

SceneObject* ComponentExtension::GetChild(const Component& self, int index) {
    return SceneObjectExtension::GetChild(*self.GetSceneObject(), index);
}

// Only self is reduced to its scene object; parent is passed on as a component, which selects a
// different overload from the one below.
void ComponentExtension::SetParent(Component& self, Component& parent) {
    SceneObjectExtension::SetParent(*self.GetSceneObject(), parent);
}

void ComponentExtension::SetParent(Component& self, SceneObject& parent) {
    SceneObjectExtension::SetParent(*self.GetSceneObject(), parent);
}

bool ComponentExtension::HasParent(const Component& self) {
    return SceneObjectExtension::HasParent(*self.GetSceneObject());
}

SceneObject* ComponentExtension::GetParent(const Component& self) {
    return SceneObjectExtension::GetParent(*self.GetSceneObject());
}

SceneObject* ComponentExtension::GetRoot(const Component& self) {
    return SceneObjectExtension::GetRoot(*self.GetSceneObject());
}

void ComponentExtension::SetLayer(Component& self, const std::string& layerName) {
    SceneObjectExtension::SetLayer(*self.GetSceneObject(), layerName);
}

// CompLayer in the header compares this number, so it takes a layer number and not a name.
int ComponentExtension::GetLayer(const Component& self) {
    return self.GetSceneObject()->Layer();
}

void ComponentExtension::SetLayerRecursively(Component& self, int layer) {
    SceneObjectExtension::SetLayerRecursively(*self.GetSceneObject(), layer);
}

void ComponentExtension::SetLayerRecursively(Component& self, const std::string& layerName) {
    SceneObjectExtension::SetLayerRecursively(*self.GetSceneObject(), layerName);
}

// Works in two passes: vertex indices are first grouped by position, then each group's normals are
// replaced by their mean. Two vertices at one position with normals (1, 0, 0) and (0, 1, 0) both
// end with (0.5, 0.5, 0), whose length is about 0.71. A vertex that shares its position with no
// other keeps its normal, and an empty mesh is left as it is.
void ComponentExtension::MeshNormalAverage(Engine::MeshData& mesh) {
    // Exactly equal positions share a group (0 and -0 are equal).
    const auto less = [](const Engine::Vector3& a, const Engine::Vector3& b) {
        // The map needs a strict order over positions: y decides only when x is equal, and z only
        // when both are. There is no tolerance, so vertices a tiny distance apart land in separate
        // groups.
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.z < b.z;
    };
    std::map<Engine::Vector3, std::vector<size_t>, decltype(less)> groups(less);
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        groups[mesh.vertices[i].position].push_back(i);
    for (const auto& [position, members] : groups) {
        // The sum is complete before any normal of the group is written; writing during the sum
        // would feed changed normals into the mean.
        Engine::Vector3 sum(0.0f);
        for (size_t i : members)
            sum += mesh.vertices[i].normal;
        // A group exists only because a vertex was put in it, so the divisor is at least 1.
        const Engine::Vector3 mean = sum / static_cast<float>(members.size());
        for (size_t i : members)
            mesh.vertices[i].normal = mean;
    }
}
