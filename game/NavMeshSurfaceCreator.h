#pragma once
// Owns the stage's navigation surface and rebuilds its data from the scene as it is now, after
// models have been shown or hidden.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/scene/TypeRegistry.h"

class NavMeshSurfaceCreator : public Engine::Component {
    ENGINE_COMPONENT(NavMeshSurfaceCreator)
public:
    // False, with an error line, when there is no surface or the build failed (the previous
    // navigation then stays).
    bool Create();

    Engine::NavMeshSurface* NavMeshSurface() const { return m_NavMeshSurface.Get(); }
    // Rebuilds asked for so far, failed ones included: rebuilding is the costly part of a
    // presentation's end, so it is worth watching.
    int CreateCount() const { return m_CreateCount; }

private:
    Engine::Ref<Engine::NavMeshSurface> m_NavMeshSurface;
    int m_CreateCount = 0;
};
