/*
 * Generates the vertices and triangle indices of the built-in unit shapes. Boxes, the plane and
 * the quad are made of face grids, while the sphere and cylinder place their vertices around
 * circles. Triangles all go through AddTriangle, which reads positions and normals to settle the
 * winding, so vertices must be added before the triangles that use them.
 */
#include "engine/gfx/MeshData.h"

#include <cmath>

namespace Engine {

namespace {

struct FaceAxes {
    Vector3 normal, tangent, bitangent; // cross(tangent, bitangent) == normal
};

const FaceAxes CUBE_FACES[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

} // namespace

// Orders the corners so that cross(b - a, c - a) points along the vertex normals. For (0,0,0),
// (1,0,0), (0,1,0) with normals (0,0,-1), the cross product is (0,0,1) and the dot product -3, so
// b and c are swapped. Callers need not care about order, but the normals must be right.
void MeshData::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vector3& pa = vertices[a].position;
    Vector3 facing = glm::cross(vertices[b].position - pa, vertices[c].position - pa);
    Vector3 normal = vertices[a].normal + vertices[b].normal + vertices[c].normal;
    if (glm::dot(facing, normal) < 0.0f)
        std::swap(b, c);
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

// One face of a box as a grid; with a radius, every point is pulled onto a box with rounded edges
// (clamped to the inner box, then pushed out by the radius), which also gives smooth normals.
void MeshData::AddFaceGrid(const Vector3& normal, const Vector3& tangent, const Vector3& bitangent,
                           const std::vector<float>& coordinates, float roundRadius) {
    // Indices start after the vertices already present, so several faces can share one mesh. Faces
    // do not share vertices, which keeps the edges of a plain cube hard.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    const int n = static_cast<int>(coordinates.size());
    const Vector3 inner(0.5f - roundRadius);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            Vector3 p = normal * 0.5f + tangent * coordinates[i] + bitangent * coordinates[j];
            Vector3 vertexNormal = normal;
            if (roundRadius > 0.0f) {
                // With radius 0.1, the point (0.5, 0.5, 0) clamps to (0.4, 0.4, 0). The normal is
                // then (0.707, 0.707, 0) and the point moves to about (0.471, 0.471, 0). The
                // normal must be taken before p is overwritten.
                Vector3 core = glm::clamp(p, -inner, inner);
                vertexNormal = Math::Normalized(p - core);
                p = core + vertexNormal * roundRadius;
            }
            vertices.push_back({p, vertexNormal});
        }
    }
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            uint32_t a = base + static_cast<uint32_t>(j * n + i);
            // Corners of one cell, going round it: with n = 2 they are 0, 1, 3, 2.
            uint32_t b = a + 1, c = a + static_cast<uint32_t>(n) + 1, d = a + static_cast<uint32_t>(n);
            AddTriangle(a, b, c);
            AddTriangle(a, c, d);
        }
    }
}

MeshData MeshData::Cube() {
    MeshData mesh;
    for (const FaceAxes& face : CUBE_FACES)
        mesh.AddFaceGrid(face.normal, face.tangent, face.bitangent, {-0.5f, 0.5f}, 0.0f);
    return mesh;
}

MeshData MeshData::RoundedCube(float radius, int segments) {
    radius = Math::Clamp(radius, 0.0f, 0.5f);
    // At least one segment, since the angle below divides by it.
    segments = std::max(segments, 1);
    if (radius <= 0.0f)
        return Cube();
    // Each face holds half of every rounded edge (0 to 45 degrees); spacing the grid by the
    // tangent of evenly spaced angles makes the steps around the edge even.
    std::vector<float> band;
    for (int k = 0; k <= segments; ++k) {
        float angle = (Math::PI / 4.0f) * (1.0f - static_cast<float>(k) / static_cast<float>(segments));
        // The first value is -0.5 (45 degrees, the face's edge) and the last -0.5 + radius (0
        // degrees, where the flat part begins).
        band.push_back(-0.5f + radius - radius * std::tan(angle));
    }
    // The mirrored band completes the row in rising order. Radius 0.1 with one segment gives -0.5,
    // -0.4, 0.4, 0.5; the wide middle step is the flat part.
    std::vector<float> coordinates = band;
    for (auto it = band.rbegin(); it != band.rend(); ++it)
        coordinates.push_back(-*it);
    MeshData mesh;
    for (const FaceAxes& face : CUBE_FACES)
        mesh.AddFaceGrid(face.normal, face.tangent, face.bitangent, coordinates, radius);
    return mesh;
}

MeshData MeshData::Plane() {
    MeshData mesh;
    mesh.closed = false;
    mesh.AddFaceGrid({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {-0.5f, 0.5f}, 0.0f);
    // AddFaceGrid places a face half a unit out along its normal; this brings the sheet back to
    // the origin. The quad does the same along z.
    for (MeshVertex& v : mesh.vertices)
        v.position.y = 0.0f;
    return mesh;
}

MeshData MeshData::Quad() {
    MeshData mesh;
    mesh.closed = false;
    // The quad faces -Z, so its front is seen from the negative z side.
    mesh.AddFaceGrid({0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {-0.5f, 0.5f}, 0.0f);
    for (MeshVertex& v : mesh.vertices)
        v.position.z = 0.0f;
    return mesh;
}

MeshData MeshData::Sphere(int rings, int segments) {
    rings = std::max(rings, 3);
    segments = std::max(segments, 3);
    MeshData mesh;
    for (int r = 0; r <= rings; ++r) {
        float polar = Math::PI * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first position, so each row has segments + 1 vertices and
        // the index arithmetic needs no wrap-around. Rows run from the bottom pole, y = -0.5, to
        // the top.
        for (int s = 0; s <= segments; ++s) {
            float azimuth = 2.0f * Math::PI * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 n(std::sin(polar) * std::cos(azimuth), -std::cos(polar),
                      std::sin(polar) * std::sin(azimuth));
            mesh.vertices.push_back({n * 0.5f, n});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments) + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            uint32_t b = a + 1, c = a + row + 1, d = a + row;
            // In the first and last row one side of each cell shrinks to a pole, so one of its two
            // triangles would have no area and is left out. With 3 rings and 3 segments, 12
            // triangles remain.
            if (r > 0)
                mesh.AddTriangle(a, b, c);
            if (r + 1 < rings)
                mesh.AddTriangle(a, c, d);
        }
    }
    return mesh;
}

MeshData MeshData::Cylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    // The side, with smooth normals.
    for (int s = 0; s <= segments; ++s) {
        float azimuth = 2.0f * Math::PI * static_cast<float>(s) / static_cast<float>(segments);
        Vector3 n(std::cos(azimuth), 0.0f, std::sin(azimuth));
        // Vertices come in pairs, bottom then top, so segment s uses 2s to 2s + 3.
        mesh.vertices.push_back({n * 0.5f + Vector3(0, -0.5f, 0), n});
        mesh.vertices.push_back({n * 0.5f + Vector3(0, 0.5f, 0), n});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = static_cast<uint32_t>(s) * 2;
        mesh.AddTriangle(a, a + 2, a + 3);
        mesh.AddTriangle(a, a + 3, a + 1);
    }
    // The caps, flat.
    for (float y : {-0.5f, 0.5f}) {
        // Each cap gets its own ring, because its normals point along y while those of the side
        // point outwards.
        Vector3 n(0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f);
        uint32_t centre = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back({{0.0f, y, 0.0f}, n});
        for (int s = 0; s <= segments; ++s) {
            float azimuth = 2.0f * Math::PI * static_cast<float>(s) / static_cast<float>(segments);
            mesh.vertices.push_back({{std::cos(azimuth) * 0.5f, y, std::sin(azimuth) * 0.5f}, n});
        }
        // A fan around the centre vertex; the ring starts at centre + 1 and repeats its first
        // point at the end, so the last triangle closes the circle.
        for (int s = 0; s < segments; ++s)
            mesh.AddTriangle(centre, centre + 1 + static_cast<uint32_t>(s),
                             centre + 2 + static_cast<uint32_t>(s));
    }
    return mesh;
}

} // namespace Engine
