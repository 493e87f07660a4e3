/*
 * Helpers for walking the object tree, finding or adding components, and changing parents and
 * layers. The deep searches and recursive changes share one walk that gathers objects into a list
 * first, so callers loop over that list and not over the live tree. Component queries share one
 * matching rule, and layer changes by name share one lookup. Lookups that find nothing return
 * null, false or a negative layer, which the caller has to check.
 */
#include "SceneObjectExtension.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"

using Engine::SceneObject;
using Engine::Transform;

namespace {

// Appends the descendants depth first, each parent before its children, and leaves out the object
// itself. Without includeInactive, an inactive child is skipped together with everything below it.
void CollectDescendants(const SceneObject& object, bool includeInactive, std::vector<SceneObject*>& out) {
    for (Transform* child : object.GetTransform()->Children()) {
        SceneObject* c = child->GetSceneObject();
        if (!includeInactive && !c->ActiveInHierarchy())
            continue;
        out.push_back(c);
        CollectDescendants(*c, includeInactive, out);
    }
}

bool Matches(const Engine::Component& component, const Engine::TypeInfo& type) {
    // A component whose destruction has been requested counts as absent, even while it is still in
    // the object's list. SafeGetComponent can therefore add a replacement for it.
    return type.castComponent && !component.IsDestroyRequested() &&
           type.castComponent(const_cast<Engine::Component*>(&component)) != nullptr;
}

} // namespace

std::vector<SceneObject*> SceneObjectExtension::SelfAndDescendants(const SceneObject& self,
                                                                   bool includeInactive) {
    std::vector<SceneObject*> out;
    // An object that is inactive in the hierarchy yields an empty list here, not even itself,
    // unless inactive ones are wanted.
    if (!includeInactive && !self.ActiveInHierarchy())
        return out;
    out.push_back(const_cast<SceneObject*>(&self));
    CollectDescendants(self, includeInactive, out);
    return out;
}

// Returns the first matching component, or creates and adds one when there is none. Null comes
// back, with an error line, for a transform type or a type that has no create function.
Engine::Component* SceneObjectExtension::SafeGetComponent(SceneObject& self, const Engine::TypeInfo& type) {
    for (const auto& component : self.Components())
        if (Matches(*component, type))
            return component.get();
    if (!type.createComponent || type.isTransform) {
        Engine::Log::Error("SceneObjectExtension: a '{}' cannot be added to '{}'", type.name, self.Name());
        return nullptr;
    }
    return self.AddComponent(type.createComponent());
}

// Despite the name, this returns descendants at every depth, without the object itself.
std::vector<SceneObject*> SceneObjectExtension::GetChildren(const SceneObject& self, bool includeInactive) {
    std::vector<SceneObject*> out;
    if (includeInactive || self.ActiveInHierarchy())
        CollectDescendants(self, includeInactive, out);
    return out;
}

// Direct children only, whether active or not.
std::vector<SceneObject*> SceneObjectExtension::GetChildrenWithoutGrandchildren(const SceneObject& self) {
    std::vector<SceneObject*> out;
    for (Transform* child : self.GetTransform()->Children())
        out.push_back(child->GetSceneObject());
    return out;
}

void SceneObjectExtension::RemoveChildren(SceneObject& self) {
    // The list is a separate copy, so detaching children does not disturb the loop. It holds
    // active descendants of every depth, each detached and destroyed in turn. Inactive direct
    // children stay, and an inactive object loses nothing.
    for (SceneObject* child : GetChildren(self, false)) {
        child->GetTransform()->SetParent(nullptr);
        Engine::World::Current().Destroy(child);
    }
}

bool SceneObjectExtension::HasComponent(const SceneObject& self, const Engine::TypeInfo& type) {
    for (const auto& component : self.Components())
        if (Matches(*component, type))
            return true;
    return false;
}

bool SceneObjectExtension::HasComponent(const SceneObject& self, const std::string& typeName) {
    const Engine::TypeInfo* type = Engine::TypeRegistry::Find(typeName);
    // An unregistered type name gives false without an error line.
    return type != nullptr && HasComponent(self, *type);
}

Transform* SceneObjectExtension::Find(const SceneObject& self, const std::string& name) {
    return self.GetTransform()->Find(name);
}

SceneObject* SceneObjectExtension::FindSceneObject(const SceneObject& self, const std::string& name) {
    Transform* found = Find(self, name);
    return found != nullptr ? found->GetSceneObject() : nullptr;
}

// The object itself is tested first, then its descendants depth first, so the first match in that
// order wins when names repeat.
SceneObject* SceneObjectExtension::FindSceneObjectDeep(const SceneObject& self, const std::string& name,
                                                       bool includeInactive) {
    for (SceneObject* object : SelfAndDescendants(self, includeInactive))
        if (object->Name() == name)
            return object;
    return nullptr;
}

SceneObject* SceneObjectExtension::GetChild(const SceneObject& self, int index) {
    const Transform* transform = self.GetTransform();
    // Valid indices run from 0 to the child count minus 1; with 3 children, index 3 is reported
    // and gives null.
    if (index < 0 || index >= transform->ChildCount()) {
        Engine::Log::Error("SceneObjectExtension: '{}' has no child {} (it has {})", FullName(self), index,
                           transform->ChildCount());
        return nullptr;
    }
    return transform->GetChild(index)->GetSceneObject();
}

void SceneObjectExtension::SetParent(SceneObject& self, SceneObject& parent) {
    self.GetTransform()->SetParent(parent.GetTransform(), true);
}

void SceneObjectExtension::SetParent(SceneObject& self, Engine::Component& parent) {
    self.GetTransform()->SetParent(parent.GetTransform(), true);
}

SceneObject* SceneObjectExtension::GetParent(const SceneObject& self) {
    const Transform* parent = self.GetTransform()->Parent();
    return parent != nullptr ? parent->GetSceneObject() : nullptr;
}

SceneObject* SceneObjectExtension::GetRoot(const SceneObject& self) {
    return self.GetTransform()->Root()->GetSceneObject();
}

// Returns a negative number, after one error line, when no layer has this name, so callers test
// the result before using it.
int SceneObjectExtension::LayerFromName(const SceneObject& self, const std::string& layerName) {
    const int layer = Engine::Layers::NameToLayer(layerName);
    if (layer < 0)
        Engine::Log::Error("SceneObjectExtension: no layer is named '{}'; '{}' keeps its layer", layerName,
                           FullName(self));
    return layer;
}

void SceneObjectExtension::SetLayer(SceneObject& self, const std::string& layerName) {
    const int layer = LayerFromName(self, layerName);
    if (layer >= 0)
        self.SetLayer(layer);
}

void SceneObjectExtension::SetLayerRecursively(SceneObject& self, int layer) {
    // Inactive objects are included, so parts that are hidden now have the right layer when they
    // are shown later.
    for (SceneObject* object : SelfAndDescendants(self, true))
        object->SetLayer(layer);
}

void SceneObjectExtension::SetLayerRecursively(SceneObject& self, const std::string& layerName) {
    // The name is looked up once before the walk, so an unknown name leaves the whole tree
    // unchanged and is reported once.
    const int layer = LayerFromName(self, layerName);
    if (layer >= 0)
        SetLayerRecursively(self, layer);
}

// Builds the path from the object upwards by putting each parent's name in front: "Hand", then
// "Arm/Hand", then "Body/Arm/Hand".
std::string SceneObjectExtension::FullName(const SceneObject& self) {
    std::string name = self.Name();
    for (const Transform* t = self.GetTransform()->Parent(); t != nullptr; t = t->Parent())
        name = t->GetSceneObject()->Name() + "/" + name;
    return name;
}

void SceneObjectExtension::TrimCloneSuffix(SceneObject& self) {
    const std::string& name = self.Name();
    // Removes one suffix per call, and only at the very end of the name; other names stay as they
    // are.
    if (name.ends_with(CLONE_SUFFIX))
        self.SetName(name.substr(0, name.size() - CLONE_SUFFIX.size()));
}
