#pragma once
// Component and asset types by name, with their serialized fields, so that scene, template and
// asset documents can create them. Each type registers once, next to its class:
//
//   // In the header, first thing in the class body:
//   class BoxCollider : public Collider {
//       ENGINE_COMPONENT(BoxCollider)
//   ...
//   // In the source:
//   ENGINE_REGISTER_COMPONENT(BoxCollider) {
//       fields.Base<Collider>();               // fields a base class registers, if any
//       fields.Add("m_Size", &BoxCollider::m_Size);
//   }
//
// Tuning assets use ENGINE_ASSET / ENGINE_REGISTER_ASSET the same way; plain structs read as
// field values only need `static void RegisterFields(Engine::FieldList<T>& fields)`.
#include "engine/core/Component.h"
#include "engine/scene/Asset.h"
#include "engine/scene/FieldReader.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Transform;

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<Asset>()> createAsset;
    // From the base pointer to the registered type's own pointer, as its fields expect.
    std::function<void*(Component*)> castComponent;
    std::function<void*(Asset*)> castAsset;
    std::vector<FieldInfo> fields;
    bool isTransform = false;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(const std::string& name);
    static std::vector<std::string> Names();

    template <typename T> static bool RegisterComponent(const char* name) {
        TypeInfo info;
        info.name = name;
        info.createComponent = [] { return std::make_unique<T>(); };
        info.castComponent = [](Component* c) -> void* { return static_cast<void*>(dynamic_cast<T*>(c)); };
        info.isTransform = std::is_base_of_v<Transform, T>;
        FieldList<T> fields;
        T::RegisterFields(fields);
        info.fields = std::move(fields.Fields());
        return Add(std::move(info));
    }
    template <typename T> static bool RegisterAsset(const char* name) {
        TypeInfo info;
        info.name = name;
        info.createAsset = [] { return std::make_unique<T>(); };
        info.castAsset = [](Asset* a) -> void* { return static_cast<void*>(dynamic_cast<T*>(a)); };
        FieldList<T> fields;
        T::RegisterFields(fields);
        info.fields = std::move(fields.Fields());
        return Add(std::move(info));
    }

    // Applies a JSON object of field values to a registered component.
    static void ReadComponentFields(Component& component, const Json& j, LoadContext& ctx,
                                    const std::vector<std::string>& skip = {});

private:
    static bool Add(TypeInfo info);
};

} // namespace Engine

#define ENGINE_COMPONENT(Type)                                                                               \
public:                                                                                                      \
    const char* TypeName() const override {                                                                  \
        return #Type;                                                                                        \
    }                                                                                                        \
    static void RegisterFields(::Engine::FieldList<Type>& fields);                                           \
                                                                                                             \
private:

#define ENGINE_REGISTER_COMPONENT(Type)                                                                      \
    [[maybe_unused]] static const bool s_Registered_##Type =                                                 \
        ::Engine::TypeRegistry::RegisterComponent<Type>(#Type);                                              \
    void Type::RegisterFields([[maybe_unused]] ::Engine::FieldList<Type>& fields)

#define ENGINE_ASSET(Type)                                                                                   \
public:                                                                                                      \
    const char* TypeName() const override {                                                                  \
        return #Type;                                                                                        \
    }                                                                                                        \
    static void RegisterFields(::Engine::FieldList<Type>& fields);                                           \
                                                                                                             \
private:

#define ENGINE_REGISTER_ASSET(Type)                                                                          \
    [[maybe_unused]] static const bool s_Registered_##Type =                                                 \
        ::Engine::TypeRegistry::RegisterAsset<Type>(#Type);                                                  \
    void Type::RegisterFields([[maybe_unused]] ::Engine::FieldList<Type>& fields)
