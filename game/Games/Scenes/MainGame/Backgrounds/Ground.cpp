/*
 * Gives the ground a private mesh with oversized bounds at Start and takes it off the filter again
 * at OnDestroy. The shared mesh itself is left unchanged, so other users of it keep their normal
 * culling.
 */
#include "Games/Scenes/MainGame/Backgrounds/Ground.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Games::Scenes::MainGame::Backgrounds {

ENGINE_REGISTER_COMPONENT(Ground) {
    fields.Add("m_MeshFilter", &Ground::m_MeshFilter);
}

void Ground::Start() {
    if (!m_MeshFilter || !m_MeshFilter->SharedMesh()) {
        Engine::Log::Error("Ground on '{}': m_MeshFilter has no mesh; the ground keeps its culling bounds",
                           GetSceneObject()->Name());
        return;
    }
    // The copy is the filter's from now on, like any mesh a component changes for itself.
    m_Mesh = m_MeshFilter->SharedMesh()->Copy();
    Engine::Bounds bounds;
    bounds.SetSize(Engine::Vector3(BOUNDS_SIZE));
    m_Mesh->SetBounds(bounds);
    m_MeshFilter->SetSharedMesh(m_Mesh);
}

void Ground::OnDestroy() {
    // Clears the filter only while it still holds this copy; a mesh set by someone else since
    // Start stays.
    if (m_MeshFilter && m_MeshFilter->SharedMesh() == m_Mesh)
        m_MeshFilter->SetSharedMesh(nullptr);
    m_Mesh.reset();
}

} // namespace Games::Scenes::MainGame::Backgrounds
