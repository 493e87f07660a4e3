/*
 * Maps asset names to the built-in shapes and hands out one shared Mesh for each, created on first
 * request.
 */
#include "engine/gfx/Mesh.h"

#include "engine/core/Log.h"

#include <array>

namespace Engine {
namespace {
struct BuiltIn {
    const char* name;
    MeshKind kind;
    Vector3 size;
};
// Unit shapes centred on the origin; the plane and quad are flat.
constexpr std::array<BuiltIn, 6> BUILT_INS = {{
    {"Cube", MeshKind::Cube, {1, 1, 1}},
    {"RoundedCube", MeshKind::RoundedCube, {1, 1, 1}},
    {"Plane", MeshKind::Plane, {1, 0, 1}},
    {"Quad", MeshKind::Quad, {1, 1, 0}},
    {"Sphere", MeshKind::Sphere, {1, 1, 1}},
    {"Cylinder", MeshKind::Cylinder, {1, 1, 1}},
}};
} // namespace

// The copy is independent, so changing its bounds leaves the shared mesh alone.
std::shared_ptr<Mesh> Mesh::Copy() const {
    auto m = std::make_shared<Mesh>(m_Kind, m_Bounds);
    m->SetName(Name());
    return m;
}

std::shared_ptr<Mesh> Mesh::LoadAsset(const std::string& path) {
    // Holds a reference to each mesh until the program ends. Callers get the same object, so
    // SetBounds on it is seen by all its users.
    static std::array<std::shared_ptr<Mesh>, BUILT_INS.size()> shared;
    // "Meshes/Cube" and "Cube" both become "Cube"; the match is exact and case-sensitive.
    std::string name = path.rfind("Meshes/", 0) == 0 ? path.substr(7) : path;
    for (size_t i = 0; i < BUILT_INS.size(); ++i) {
        if (name != BUILT_INS[i].name)
            continue;
        if (!shared[i]) {
            Bounds b;
            b.SetSize(BUILT_INS[i].size);
            shared[i] = std::make_shared<Mesh>(BUILT_INS[i].kind, b);
            shared[i]->SetName(name);
        }
        return shared[i];
    }
    Log::Error("mesh '{}' is not a built-in mesh (Cube, RoundedCube, Plane, Quad, Sphere, Cylinder)", path);
    return nullptr;
}

} // namespace Engine
