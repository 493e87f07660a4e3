/*
 * Turns each registered member of a type into a pair of functions, one that reads it from JSON and
 * one that copies it into a clone. A type's static RegisterFields calls FieldList::Add, where the
 * member's type picks the FieldReader and FieldCopier specialisations; the resulting FieldInfo
 * list is then run over void pointers by ReadFields or by a cloning pass. Readers report faults to
 * the LoadContext and go on with the next value. References to scene objects are only noted while
 * reading and are set when the context runs its deferred work.
 */
#pragma once
// Reading field values from JSON. Supported: bool, integers, floats, enums (by number), strings,
// vectors, rotations (Euler degrees), colours ("#RRGGBB[AA]" or [r,g,b,a]), rects, std::vector,
// std::array, Ref<T> (a scene path), std::shared_ptr<T> (an asset path), structs that register
// their fields, and types with a static FromJson(json, T&, std::string& error).
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/scene/Asset.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadContext.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Engine {

template <typename T> class FieldList;

// While a live object tree is cloned: which copy stands for which original object, so that a
// reference into the tree is pointed at the copy.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { m_Copies[original] = copy; }
    // Null for an object outside the cloned tree, which tells the caller to keep the reference it
    // has.
    Object* Find(const Object* original) const {
        auto it = m_Copies.find(original);
        return it == m_Copies.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> m_Copies;
};

// Both functions cast their void pointers back to the type that registered the field, so pass an
// object's address as exactly that type, not as one of its bases.
struct FieldInfo {
    std::string name;
    // target points at the object whose field list this is.
    std::function<void(void* target, const Json& value, LoadContext& ctx)> read;
    // Copies the field's value from source (an object of the same type) into target.
    std::function<void(void* target, const void* source, const CloneMap& map)> copy;
};

// Copying a field's value into a clone: a reference to an object of the cloned tree follows to its
// copy; anything else is assigned.
template <typename M> struct FieldCopier {
    // A member that cannot be assigned is left as the new object made it. A shared_ptr is
    // assigned, so clone and original share one asset.
    static void Copy(const M& from, M& to, const CloneMap&) {
        if constexpr (std::is_copy_assignable_v<M>)
            to = from;
    }
};
template <typename T> struct FieldCopier<Ref<T>> {
    static void Copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) {
        T* target = from.Get();
        const Object* object = nullptr;
        // T may be an interface that does not derive from Object; the dynamic_cast then finds the
        // Object it belongs to, and a second one below leads from the copy back to T. An empty
        // reference gives a null object and is assigned as it is.
        if constexpr (std::is_base_of_v<Object, T>)
            object = target;
        else
            object = dynamic_cast<const Object*>(target);
        Object* copy = object ? map.Find(object) : nullptr;
        to = copy ? Ref<T>(dynamic_cast<T*>(copy)) : from;
    }
};
// Element by element rather than by one assignment, so that each Ref in a list, or in a list of
// lists, goes through the map.
template <typename T> struct FieldCopier<std::vector<T>> {
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const CloneMap& map) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i)
            FieldCopier<T>::Copy(from[i], to[i], map);
    }
};
template <typename T, size_t N> struct FieldCopier<std::array<T, N>> {
    static void Copy(const std::array<T, N>& from, std::array<T, N>& to, const CloneMap& map) {
        for (size_t i = 0; i < N; ++i)
            FieldCopier<T>::Copy(from[i], to[i], map);
    }
};

// These three traits test whether T has the static function, by whether the call compiles. The
// argument must fit too: a RegisterFields inherited with a FieldList of the base does not count
// for the derived type.
template <typename T, typename = void> struct HasRegisterFields : std::false_type {};
template <typename T>
struct HasRegisterFields<T, std::void_t<decltype(T::RegisterFields(std::declval<FieldList<T>&>()))>>
    : std::true_type {};

template <typename T, typename = void> struct HasFromJson : std::false_type {};
template <typename T>
struct HasFromJson<T, std::void_t<decltype(T::FromJson(std::declval<const Json&>(), std::declval<T&>(),
                                                       std::declval<std::string&>()))>> : std::true_type {};

template <typename T, typename = void> struct HasLoadAsset : std::false_type {};
template <typename T>
struct HasLoadAsset<T, std::void_t<decltype(T::LoadAsset(std::declval<const std::string&>()))>>
    : std::true_type {};

template <typename T> struct FieldReader;

template <typename T> bool ReadValue(const Json& j, T& out, LoadContext& ctx) {
    return FieldReader<T>::Read(j, out, ctx);
}

template <typename T> class FieldList {
public:
    // The lambdas hold only the member pointer, so one list serves every object of type T.
    // ReadValue's result is dropped: the fault is reported by then, and the other fields are still
    // read.
    template <typename M> void Add(const char* name, M T::*member) {
        m_Fields.push_back({name,
                            [member](void* target, const Json& value, LoadContext& ctx) {
                                // Straight into the member: references resolve into it later.
                                ReadValue(value, static_cast<T*>(target)->*member, ctx);
                            },
                            [member](void* target, const void* source, const CloneMap& map) {
                                FieldCopier<M>::Copy(static_cast<const T*>(source)->*member,
                                                     static_cast<T*>(target)->*member, map);
                            }});
    }
    // Takes in the fields that a base class registers.
    template <typename B> void Base() {
        FieldList<B> base;
        B::RegisterFields(base);
        for (FieldInfo& f : base.Fields()) {
            auto inner = std::move(f.read);
            auto innerCopy = std::move(f.copy);
            // B's functions expect a B address. If B sits 16 bytes into T, the cast through T* and
            // B* adds those 16 bytes; passing T's own address would make them work on the wrong
            // memory.
            m_Fields.push_back(
                {f.name,
                 [inner](void* target, const Json& value, LoadContext& ctx) {
                     inner(static_cast<void*>(static_cast<B*>(static_cast<T*>(target))), value, ctx);
                 },
                 [innerCopy](void* target, const void* source, const CloneMap& map) {
                     innerCopy(static_cast<void*>(static_cast<B*>(static_cast<T*>(target))),
                               static_cast<const void*>(static_cast<const B*>(static_cast<const T*>(source))),
                               map);
                 }});
        }
    }
    std::vector<FieldInfo>& Fields() { return m_Fields; }

private:
    std::vector<FieldInfo> m_Fields;
};

// Reads every field present in `j` into target; unknown keys are reported, except `skip` keys.
void ReadFields(const std::vector<FieldInfo>& fields, void* target, const Json& j, LoadContext& ctx,
                const char* typeName, const std::vector<std::string>& skip = {});

template <typename T> struct FieldReader {
    // The order of the branches matters: bool comes before the integers, since it counts as
    // integral too, and a type with both FromJson and RegisterFields is read by FromJson. In the
    // branches for plain values a refused value leaves `out` untouched.
    static bool Read(const Json& j, T& out, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean())
                return Fail(ctx, std::string("expected true or false, found ") + JsonKind(j));
            out = j.get<bool>();
            return true;
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> value{};
            std::string error;
            // Stricter than JsonToInteger, which would take 2.0. The range is that of the
            // underlying type, so 300 is refused for a one-byte enumeration, but a number that no
            // enumerator has passes.
            if (!j.is_number_integer())
                return Fail(ctx,
                            std::string("expected an integer (enumeration value), found ") + JsonKind(j));
            if (!JsonToInteger(j, value, error))
                return Fail(ctx, error);
            out = static_cast<T>(value);
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            std::string error;
            if (!JsonToInteger(j, out, error))
                return Fail(ctx, error);
            return true;
        } else if constexpr (std::is_floating_point_v<T>) {
            std::string error;
            if (!JsonToFloat(j, out, error))
                return Fail(ctx, error);
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string())
                return Fail(ctx, std::string("expected a string, found ") + JsonKind(j));
            out = j.get<std::string>();
            return true;
        } else if constexpr (HasFromJson<T>::value) {
            std::string error;
            if (!T::FromJson(j, out, error))
                return Fail(ctx, error.empty() ? "invalid value" : error);
            return true;
        } else if constexpr (HasRegisterFields<T>::value) {
            if (!j.is_object())
                return Fail(ctx, "expected an object");
            // Built once per type at first use and then shared, so RegisterFields may not depend
            // on state that changes.
            static const std::vector<FieldInfo> fields = [] {
                FieldList<T> list;
                T::RegisterFields(list);
                return list.Fields();
            }();
            // True comes back even if a field inside failed; ctx holds those errors.
            ReadFields(fields, &out, j, ctx, "");
            return true;
        } else {
            // The condition depends on T, so it fails only when a reader for an unsupported type
            // is asked for.
            static_assert(sizeof(T) == 0, "no JSON reader for this field type");
        }
    }
    static bool Fail(LoadContext& ctx, const std::string& message) {
        ctx.Error(message);
        return false;
    }
};

bool ReadFloats(const Json& j, float* out, int count, LoadContext& ctx);

// Passes the address of x and a count, so the members must be floats lying one after another in
// the order of the JSON array. Rect relies on the same.
template <> struct FieldReader<Vector2> {
    static bool Read(const Json& j, Vector2& out, LoadContext& ctx) { return ReadFloats(j, &out.x, 2, ctx); }
};
template <> struct FieldReader<Vector3> {
    static bool Read(const Json& j, Vector3& out, LoadContext& ctx) { return ReadFloats(j, &out.x, 3, ctx); }
};
template <> struct FieldReader<Vector4> {
    static bool Read(const Json& j, Vector4& out, LoadContext& ctx) { return ReadFloats(j, &out.x, 4, ctx); }
};
template <> struct FieldReader<Vector2Int> {
    static bool Read(const Json& j, Vector2Int& out, LoadContext& ctx);
};
template <> struct FieldReader<Quaternion> {
    static bool Read(const Json& j, Quaternion& out, LoadContext& ctx);
};
template <> struct FieldReader<Color> { static bool Read(const Json& j, Color& out, LoadContext& ctx); };
template <> struct FieldReader<Rect> {
    static bool Read(const Json& j, Rect& out, LoadContext& ctx) { return ReadFloats(j, &out.x, 4, ctx); }
};

template <typename T> struct FieldReader<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected an array");
            return false;
        }
        out.clear();
        // Sized once before reading: a Ref element's address is kept until the deferred work runs,
        // and later growth would move it. Clearing first gives each element default values, so
        // keys left out of an entry do not keep old ones.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadScope scope(ctx, i);
            ReadValue(j[i], out[i], ctx);
        }
        return true;
    }
};

template <typename T, size_t N> struct FieldReader<std::array<T, N>> {
    static bool Read(const Json& j, std::array<T, N>& out, LoadContext& ctx) {
        // Only the exact length is taken, and unlike the vector the elements are not reset first:
        // a number that is refused keeps its earlier value.
        if (!j.is_array() || j.size() != N) {
            ctx.Error("expected an array of " + std::to_string(N));
            return false;
        }
        for (size_t i = 0; i < N; ++i) {
            LoadScope scope(ctx, i);
            ReadValue(j[i], out[i], ctx);
        }
        return true;
    }
};

// A reference to a scene object (Ref<SceneObject>) or to a component or interface on one.
template <typename T> struct FieldReader<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return true;
        }
        if (!j.is_string()) {
            ctx.Error("expected a scene path or null");
            return false;
        }
        std::string path = j.get<std::string>();
        // Taken now, since by the time the deferred function runs the reader has left this place
        // in the document.
        std::string where = ctx.JsonPath();
        // Raw addresses of the field and the context: both must stay in place until RunDeferred
        // has been through.
        Ref<T>* target = &out;
        LoadContext* c = &ctx;
        ctx.Defer([target, path, where, c] {
            SceneObject* obj = c->ResolvePath(path);
            if (!obj) {
                // JsonPath puts a slash before each part, so the leading one is dropped:
                // "/m_Links/0" is pushed as "m_Links/0" and printed as it was.
                c->Push(where.substr(1));
                c->Error("reference to a missing object '" + path + "'");
                c->Pop();
                return;
            }
            T* value = nullptr;
            if constexpr (std::is_same_v<T, SceneObject>)
                value = obj;
            else
                value = obj->GetComponent<T>();
            if (!value) {
                c->Push(where.substr(1));
                c->Error("object '" + path + "' has no component of the referenced type");
                c->Pop();
                return;
            }
            // Reached only when both lookups succeeded; a failed one leaves the reference as it
            // was.
            target->Reset(value);
        });
        return true;
    }
};

// A shared asset by its assets-relative path.
template <typename T> struct FieldReader<std::shared_ptr<T>> {
    static bool Read(const Json& j, std::shared_ptr<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_string()) {
            ctx.Error("expected an asset path or null");
            return false;
        }
        std::string path = j.get<std::string>();
        if constexpr (HasLoadAsset<T>::value)
            out = T::LoadAsset(path);
        else
            out = Assets::Load<T>(path);
        // `out` has been overwritten by now, so a failed load leaves null, not the earlier asset.
        if (!out) {
            ctx.Error("asset '" + path + "' could not be loaded");
            return false;
        }
        return true;
    }
};

} // namespace Engine
