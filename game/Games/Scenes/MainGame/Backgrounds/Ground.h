#pragma once
// The stage's ground. It draws its own copy of its mesh with bounds so large that the ground is
// never culled, whatever part of it the camera sees.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/gfx/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>

namespace Games::Scenes::MainGame::Backgrounds {

class Ground : public Engine::Behaviour {
    ENGINE_COMPONENT(Ground)
public:
    // Edge length of the bounds box, centred on the origin.
    static constexpr float BOUNDS_SIZE = 1000.0f;

    // The ground's own mesh copy; null before the first frame.
    const std::shared_ptr<Engine::Mesh>& Mesh() const { return m_Mesh; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::MeshFilter> m_MeshFilter;
    std::shared_ptr<Engine::Mesh> m_Mesh;
};

} // namespace Games::Scenes::MainGame::Backgrounds
