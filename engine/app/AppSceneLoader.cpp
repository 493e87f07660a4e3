#include "engine/app/AppSceneLoader.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneLoader.h"

namespace Engine {

void AppSceneLoader::Install(World& world) {
    world.SetSceneLoader([](Scene& scene, const std::string& path) {
        return SceneLoader::LoadScene(scene, path, &ReadDocumentSettings);
    });
}

void AppSceneLoader::ReadDocumentSettings(const Json& doc, LoadContext& ctx) {
    // Which layers meet can be set per scene; the project settings give the default.
    if (doc.contains("layerCollisionMatrix"))
        World::Current().GetSystem<PhysicsSystem>().LoadLayerCollisionMatrix(doc, ctx);
}

} // namespace Engine
