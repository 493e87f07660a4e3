#pragma once
// Draws its object's mesh (MeshFilter) with its material, scaled and placed by the transform.
#include "engine/gfx/Mesh.h"
#include "engine/render/DrawnComponent.h"

namespace Engine {

class MeshFilter : public Component {
    ENGINE_COMPONENT(MeshFilter)
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return m_Mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { m_Mesh = std::move(mesh); }

private:
    std::shared_ptr<Mesh> m_Mesh;
};

class MeshRenderer : public DrawnComponent {
    ENGINE_COMPONENT(MeshRenderer)
public:
    bool CastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool v) { m_CastShadows = v; }
    // The mesh drawn: the MeshFilter's, else the renderer's own (a cube by default).
    const Mesh* DrawnMesh() const;
    const std::shared_ptr<Mesh>& OwnMesh() const { return m_Mesh; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Mesh> m_Mesh;
    bool m_CastShadows = true;
};

} // namespace Engine
