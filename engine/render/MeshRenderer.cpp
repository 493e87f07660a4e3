/*
 * Keeps enabled mesh renderers listed in the current world's RenderRegistry and picks the mesh
 * each one draws.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"

#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace Engine {

void MeshRenderer::OnEnable() {
    RenderRegistry::Add(World::Current().GetSystem<RenderRegistry>().meshRenderers, this);
}
void MeshRenderer::OnDisable() {
    RenderRegistry::Remove(World::Current().GetSystem<RenderRegistry>().meshRenderers, this);
}

ENGINE_REGISTER_COMPONENT(MeshFilter) {
    fields.Add("m_Mesh", &MeshFilter::m_Mesh);
}

ENGINE_REGISTER_COMPONENT(MeshRenderer) {
    fields.Base<DrawnComponent>();
    fields.Add("m_Mesh", &MeshRenderer::m_Mesh);
    fields.Add("m_CastShadows", &MeshRenderer::m_CastShadows);
}

const Mesh* MeshRenderer::DrawnMesh() const {
    // A filter with no mesh set falls through to the renderer's own mesh.
    if (auto* filter = GetComponent<MeshFilter>(); filter && filter->SharedMesh())
        return filter->SharedMesh().get();
    if (m_Mesh)
        return m_Mesh.get();
    // Static, so the cube is loaded by the first call that gets this far, and every renderer
    // shares that result for the rest of the run.
    static const std::shared_ptr<Mesh> cube = Mesh::LoadAsset("Cube");
    return cube.get();
}

} // namespace Engine
