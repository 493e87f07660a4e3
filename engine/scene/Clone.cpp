/*
 * Copies an object tree in three passes. Build makes the objects and their components and notes in
 * the CloneMap which copy stands for which original; Instantiate then copies field values through
 * that map; SetActiveFlags comes last. The activation batch around all three stays open until the
 * flags are set, so its Begin and End must stay paired.
 */
#include "engine/scene/Clone.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"

#include <typeinfo>
#include <utility>
#include <vector>

namespace Engine {
namespace {

// A copied component whose field values are still to come; `info` is never null here and has both
// component functions set.
struct Pair {
    const Component* from;
    Component* to;
    const TypeInfo* info;
};

SceneObject* Build(const SceneObject& from, Transform* parent, const std::string& name, CloneMap& map,
                   std::vector<Pair>& components) {
    const Transform& fromTransform = *from.GetTransform();
    SceneObject* to = SceneObject::Create(name, fromTransform.NewOfSameKind(), parent);
    to->SetLayer(from.Layer());
    to->SetTag(from.Tag());
    to->GetTransform()->PlaceAs(fromTransform);
    map.Add(&from, to);
    map.Add(&fromTransform, to->GetTransform());
    for (const auto& component : from.Components()) {
        // The transform already exists, made by Create from NewOfSameKind, so a second must not be
        // added.
        if (component.get() == &fromTransform || component->IsDestroyRequested())
            continue;
        const TypeInfo* info = TypeRegistry::Find(component->TypeName());
        if (info == nullptr || !info->createComponent || !info->castComponent) {
            const char* type = component->TypeName();
            const Component& unknown = *component;
            Log::Error("clone of '{}': component type '{}' is not registered and is left out", from.Name(),
                       *type ? type : typeid(unknown).name());
            continue;
        }
        Component* copy = to->AddComponent(info->createComponent());
        if (copy == nullptr)
            continue;
        map.Add(component.get(), copy);
        components.push_back({component.get(), copy, info});
    }
    for (const Transform* child : fromTransform.Children())
        if (const SceneObject* object = child->GetSceneObject(); object && !object->IsDestroyRequested())
            Build(*object, to->GetTransform(), object->Name(), map, components);
    return to;
}

// Matches children by position, skipping the same ones as Build. With children A, B (being
// destroyed) and C, the clone has A and C, so at i = 2 C pairs with j = 1. The two filters must
// stay alike.
void SetActiveFlags(const SceneObject& from, SceneObject& to) {
    const auto& fromChildren = from.GetTransform()->Children();
    const auto& toChildren = to.GetTransform()->Children();
    for (size_t i = 0, j = 0; i < fromChildren.size() && j < toChildren.size(); ++i) {
        const SceneObject* child = fromChildren[i]->GetSceneObject();
        if (child == nullptr || child->IsDestroyRequested())
            continue;
        SetActiveFlags(*child, *toChildren[j++]->GetSceneObject());
    }
    to.SetActive(from.ActiveSelf());
}

} // namespace

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
    World& world = World::Current();
    world.BeginActivationBatch();
    CloneMap map;
    std::vector<Pair> components;
    SceneObject* clone = Build(original, parent, original.Name() + "(Clone)", map, components);
    // Values once every copy exists, so that references inside the tree find theirs.
    for (const Pair& pair : components) {
        // The field functions cast from void*, so they need the address of the concrete type,
        // which can differ from that of its Component base.
        void* target = pair.info->castComponent(pair.to);
        const void* source = pair.info->castComponent(const_cast<Component*>(pair.from));
        for (const FieldInfo& field : pair.info->fields)
            if (field.copy)
                field.copy(target, source, map);
        pair.to->SetEnabled(pair.from->IsEnabled());
        pair.to->OnValidate();
    }
    SetActiveFlags(original, *clone);
    world.EndActivationBatch();
    return clone;
}

} // namespace Engine
