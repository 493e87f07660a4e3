/*
 * Create counts the request before it checks the surface reference, then returns the result of the
 * surface's own build, so a missing surface still raises the count.
 */
#include "NavMeshSurfaceCreator.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

ENGINE_REGISTER_COMPONENT(NavMeshSurfaceCreator) {
    fields.Add("m_NavMeshSurface", &NavMeshSurfaceCreator::m_NavMeshSurface);
}

bool NavMeshSurfaceCreator::Create() {
    ++m_CreateCount;
    if (!m_NavMeshSurface) {
        Engine::Log::Error("NavMeshSurfaceCreator on '{}': m_NavMeshSurface is not set; nothing is built",
                           GetSceneObject()->Name());
        return false;
    }
    return m_NavMeshSurface->BuildNavMesh();
}
