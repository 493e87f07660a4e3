#include "engine/gfx/gl/GpuMeshes.h"

#include "engine/gfx/gl/GLRenderer.h"
#include "engine/gfx/gl/GLUtil.h"

#include <epoxy/gl.h>

namespace Engine {

using GLUtil::Offset;

void GpuMeshes::CreateBuiltIn() {
    // The order here must match the MeshKind values: Create hands out the list position as the
    // kind, and the loop below finds the full meshes by kind. For the same reason this must run
    // while m_Meshes is still empty.
    const MeshData builtIn[] = {MeshData::Cube(), MeshData::RoundedCube(), MeshData::Plane(),
                                MeshData::Quad(), MeshData::Sphere(),      MeshData::Cylinder()};
    for (const MeshData& mesh : builtIn)
        Create(mesh);
    // Plainer stand-ins for the curved shapes: a rounded edge drawn sharp, curves in fewer steps.
    const struct {
        MeshKind kind;
        MeshData plain;
        float detail;
    } plainer[] = {
        {MeshKind::RoundedCube, MeshData::Cube(), 0.08f},
        {MeshKind::Sphere, MeshData::Sphere(6, 12), Math::PI / 24.0f},
        {MeshKind::Cylinder, MeshData::Cylinder(10), Math::PI / 24.0f},
    };
    for (const auto& p : plainer) {
        Mesh& full = m_Meshes[static_cast<size_t>(p.kind)];
        full.plainer = static_cast<int>(m_Plain.size());
        full.detail = p.detail;
        m_Plain.push_back(Upload(p.plain));
    }
}

// Needs the context the meshes were made in. Clearing the lists makes Empty() true again and lets
// CreateBuiltIn start over from index 0.
void GpuMeshes::Destroy() {
    for (std::vector<Mesh>* list : {&m_Meshes, &m_Plain}) {
        for (Mesh& mesh : *list) {
            glDeleteVertexArrays(1, &mesh.vao);
            glDeleteBuffers(1, &mesh.vertexBuffer);
            glDeleteBuffers(1, &mesh.indexBuffer);
        }
        list->clear();
    }
}

GpuMeshes::Mesh GpuMeshes::Upload(const MeshData& data) {
    Mesh mesh;
    mesh.indexCount = static_cast<int>(data.indices.size());
    mesh.closed = data.closed;
    for (const MeshVertex& v : data.vertices)
        mesh.radius = std::max(mesh.radius, glm::length(v.position));
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
    // Attributes 2 to 5 take the four columns of the model matrix and 6 the colour. The divisor of
    // 1 moves them on once per instance; their pointers are left for Draw, since the instance
    // buffer is not known here.
    for (GLuint a = 2; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // The vertex array records this binding, so it must be made while mesh.vao is bound; Draw
    // relies on it and binds no index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return mesh;
}

MeshKind GpuMeshes::Create(const MeshData& data) {
    m_Meshes.push_back(Upload(data));
    return static_cast<MeshKind>(m_Meshes.size() - 1);
}

const GpuMeshes::Mesh& GpuMeshes::At(int index) const {
    const size_t i = static_cast<size_t>(index);
    return i < m_Meshes.size() ? m_Meshes[i] : m_Plain[i - m_Meshes.size()];
}

void GpuMeshes::DrawDepth(const InstanceBatcher& batcher, unsigned buffer, RenderStats& stats) const {
    Draw(batcher, buffer, stats, false, -1, false);
}

void GpuMeshes::DrawLit(const InstanceBatcher& batcher, unsigned buffer, RenderStats& stats, int unlitUniform,
                        bool transparent) const {
    Draw(batcher, buffer, stats, true, unlitUniform, transparent);
}

void GpuMeshes::Draw(const InstanceBatcher& batcher, unsigned buffer, RenderStats& stats, bool lit,
                     int unlitUniform, bool transparent) const {
    for (const InstanceBatch& batch : batcher.Batches()) {
        if (lit && (batch.material == MeshMaterial::Transparent) != transparent)
            continue;
        const Mesh& mesh = At(static_cast<int>(batch.mesh));
        if (lit) {
            glUniform1i(unlitUniform, batch.material == MeshMaterial::Unlit ? 1 : 0);
            if (mesh.closed)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const GLsizei stride = sizeof(InstanceData);
        // OpenGL 3.3 and ES 3.0 have no draw call with a first instance, so the pointers are moved
        // instead. An InstanceData is 68 bytes: for first = 10 the columns start at 680, 696, 712
        // and 728, and the colour at 744.
        const size_t base = static_cast<size_t>(batch.first) * sizeof(InstanceData);
        for (GLuint k = 0; k < 4; ++k)
            glVertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + k * 16));
        glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              Offset(base + offsetof(InstanceData, color)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
        ++stats.drawCalls;
        stats.triangles += mesh.indexCount / 3 * batch.count;
    }
    glDisable(GL_CULL_FACE);
}

} // namespace Engine
