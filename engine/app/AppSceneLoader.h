#pragma once
// How the loop's world loads scene documents: the scene module builds the objects, and what a
// document says beside them goes to the module it is for (its "layerCollisionMatrix" to physics).
#include "engine/scene/LoadContext.h"

namespace Engine {

class World;

class AppSceneLoader {
public:
    // Makes `world` load its build scenes this way (the loop does it for its world; tests that
    // load scene documents into a bare world do it too).
    static void Install(World& world);
    // The scene loader's document hook: a document's own layer collision matrix replaces the one
    // physics has, before the document's objects are built.
    static void ReadDocumentSettings(const Json& doc, LoadContext& ctx);
};

} // namespace Engine
