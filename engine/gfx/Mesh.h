#pragma once
// A mesh: one of the renderer's built-in shapes with its bounds. Scenes name them as assets
// "Meshes/Cube", "Meshes/Plane", ...; a copy can carry bounds of its own.
#include "engine/core/Object.h"
#include "engine/gfx/RenderFrame.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>

namespace Engine {

class Mesh : public Object {
public:
    Mesh(MeshKind kind, Bounds bounds) : m_Kind(kind), m_Bounds(bounds) {}
    MeshKind Kind() const { return m_Kind; }
    const Bounds& GetBounds() const { return m_Bounds; }
    void SetBounds(const Bounds& b) { m_Bounds = b; }
    std::shared_ptr<Mesh> Copy() const;

    // "Meshes/Cube", "Meshes/RoundedCube", "Meshes/Plane", "Meshes/Quad", "Meshes/Sphere",
    // "Meshes/Cylinder" (or the bare names); shared, one per kind. Null with an error otherwise.
    static std::shared_ptr<Mesh> LoadAsset(const std::string& path);

private:
    MeshKind m_Kind;
    Bounds m_Bounds;
};

} // namespace Engine
