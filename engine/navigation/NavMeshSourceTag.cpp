/*
 * Turns the tag's local box into a world-space box from the current transform and hands it to the
 * builder as an obstacle or as ground.
 */
#include "engine/navigation/NavMeshSourceTag.h"

#include "engine/core/Transform.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(NavMeshSourceTag) {
    fields.Add("m_Kind", &NavMeshSourceTag::m_Kind);
    fields.Add("m_Center", &NavMeshSourceTag::m_Center);
    fields.Add("m_Size", &NavMeshSourceTag::m_Size);
}

NavMeshBox NavMeshSourceTag::WorldBox() const {
    const Transform* t = GetTransform();
    NavMeshBox box;
    box.center = t->TransformPoint(m_Center);
    // A mirroring scale would make the size negative: 2 scaled by -3 gives 6 here.
    box.size = glm::abs(m_Size * t->LossyScale());
    box.rotation = t->Rotation();
    return box;
}

void NavMeshSourceTag::AddTo(NavMeshBuilder& builder) const {
    if (m_Kind == Kind::Obstacle)
        builder.AddObstacleBox(WorldBox());
    else
        builder.AddGroundBox(WorldBox());
}

} // namespace Engine
