#pragma once
// Triangles of a mesh in memory, and the built-in shapes. Every shape is unit sized and centred on
// its origin. Triangles wind so that cross(b - a, c - a) points out of the surface.
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace Engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
};

class MeshData {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    bool closed = true; // a closed surface shows no back faces, so they need not be drawn

    size_t TriangleCount() const { return indices.size() / 3; }

    // A 1x1x1 box with sharp edges.
    static MeshData Cube();
    // A 1x1x1 box whose edges are rounded with the given radius, in `segments` steps per edge.
    static MeshData RoundedCube(float radius = 0.08f, int segments = 1);
    // A 1x1 square on the XZ plane, facing +Y.
    static MeshData Plane();
    // A 1x1 square on the XY plane, facing -Z (towards a camera looking along +Z).
    static MeshData Quad();
    // A sphere of diameter 1.
    static MeshData Sphere(int rings = 12, int segments = 24);
    // A cylinder of diameter 1 and height 1 along Y.
    static MeshData Cylinder(int segments = 24);

    // Adds a triangle wound to face the way its vertex normals point.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

private:
    void AddFaceGrid(const Vector3& normal, const Vector3& tangent, const Vector3& bitangent,
                     const std::vector<float>& coordinates, float roundRadius);
};

} // namespace Engine
