/*
 * Maps type names to the factories, casts and field lists that documents need, and turns JSON
 * values into fields. Types add themselves during static initialization through the registration
 * macros; later the loader finds them by name and calls ReadComponentFields, which passes the
 * typed pointer and field list to ReadFields. That hands each value to its field's reader, and the
 * readers at the end cover vectors, rotations and colours.
 */
#include "engine/scene/TypeRegistry.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {
namespace {
// A function-local static is created on first use. Registrations run from static initializers in
// many source files, whose relative order is unspecified, so a plain global map might not exist
// yet.
std::unordered_map<std::string, TypeInfo>& Types() {
    static std::unordered_map<std::string, TypeInfo> types;
    return types;
}
} // namespace

// The first registration of a name wins; a second one is reported and leaves the stored entry as
// it was.
bool TypeRegistry::Add(TypeInfo info) {
    auto& types = Types();
    if (types.count(info.name)) {
        Log::Error("TypeRegistry: type '{}' is registered twice", info.name);
        return false;
    }
    // The key is a separate copy because info is moved into the map and must keep its own name,
    // which ReadComponentFields uses in error lines.
    std::string name = info.name;
    types.emplace(std::move(name), std::move(info));
    return true;
}

// The pointer stays valid while more types register: rehashing an unordered_map does not move its
// elements, and no entry is erased.
const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : &it->second;
}

std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, info] : Types())
        names.push_back(name);
    // The map's iteration order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

void TypeRegistry::ReadComponentFields(Component& component, const Json& j, LoadContext& ctx,
                                       const std::vector<std::string>& skip) {
    const TypeInfo* info = Find(component.TypeName());
    if (!info || !info->castComponent) {
        ctx.Error(std::string("component type '") + component.TypeName() + "' is not registered");
        return;
    }
    // Fields write through an untyped pointer, so it has to point to the registered type itself.
    // castComponent supplies that address, which need not equal the Component's.
    ReadFields(info->fields, info->castComponent(&component), j, ctx, info->name.c_str(), skip);
}

void ReadFields(const std::vector<FieldInfo>& fields, void* target, const Json& j, LoadContext& ctx,
                const char* typeName, const std::vector<std::string>& skip) {
    if (!j.is_object()) {
        ctx.Error("expected an object of fields");
        return;
    }
    // nlohmann::json keeps object keys sorted, so fields are read in key order, not in the order
    // of the document or of registration. An unknown or unreadable field does not stop the others.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(skip.begin(), skip.end(), key) != skip.end())
            continue;
        auto f =
            std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& fi) { return fi.name == key; });
        LoadScope scope(ctx, key);
        if (f == fields.end()) {
            ctx.Error(std::string("unknown field") +
                      (typeName && *typeName ? std::string(" of ") + typeName : ""));
            continue;
        }
        f->read(target, it.value(), ctx);
    }
}

// Accepts [1, 2, 3] or {"x": 1, "y": 2, "z": 3}. count must not exceed 4, the size of the buffers
// and of the name table. Values are gathered in tmp first, so out changes only if all are good:
// [1, "a", 3] reports index 1 and leaves out untouched.
bool ReadFloats(const Json& j, float* out, int count, LoadContext& ctx) {
    if (j.is_array() && static_cast<int>(j.size()) == count) {
        float tmp[4];
        for (int i = 0; i < count; ++i) {
            std::string error;
            if (!JsonToFloat(j[static_cast<size_t>(i)], tmp[i], error)) {
                LoadScope item(ctx, static_cast<size_t>(i));
                ctx.Error(error);
                return false;
            }
        }
        std::copy(tmp, tmp + count, out);
        return true;
    }
    if (j.is_object()) {
        static const char* names[] = {"x", "y", "z", "w"};
        float tmp[4];
        for (int i = 0; i < count; ++i) {
            auto it = j.find(names[i]);
            std::string error;
            if (it == j.end()) {
                ctx.Error(std::string("expected a number at '") + names[i] + "'");
                return false;
            }
            if (!JsonToFloat(*it, tmp[i], error)) {
                LoadScope item(ctx, names[i]);
                ctx.Error(error);
                return false;
            }
        }
        std::copy(tmp, tmp + count, out);
        return true;
    }
    ctx.Error("expected an array of " + std::to_string(count) + " numbers");
    return false;
}

// Takes the array form only, and writes out once both integers have been read.
bool FieldReader<Vector2Int>::Read(const Json& j, Vector2Int& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 2) {
        ctx.Error("expected an array of 2 integers");
        return false;
    }
    int v[2];
    for (size_t i = 0; i < 2; ++i) {
        std::string error;
        if (!JsonToInteger(j[i], v[i], error)) {
            LoadScope item(ctx, i);
            ctx.Error(error);
            return false;
        }
    }
    out = {v[0], v[1]};
    return true;
}

// Rotations are given as three Euler angles in degrees, not as quaternion components: [0, 90, 0]
// turns 90 degrees about y. In the object form a "w" is not read.
bool FieldReader<Quaternion>::Read(const Json& j, Quaternion& out, LoadContext& ctx) {
    float e[3];
    if (!ReadFloats(j, e, 3, ctx))
        return false;
    out = Math::Euler(e[0], e[1], e[2]);
    return true;
}

bool FieldReader<Color>::Read(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        if (!Color::FromHex(j.get<std::string>().c_str(), out)) {
            ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so [1, 0, 0] gives opaque red. The components are not clamped here.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            std::string error;
            if (!JsonToFloat(j[i], c[i], error)) {
                LoadScope item(ctx, i);
                ctx.Error("colour component: " + error);
                return false;
            }
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    ctx.Error("expected a colour \"#RRGGBB\" or [r, g, b, a]");
    return false;
}

} // namespace Engine
