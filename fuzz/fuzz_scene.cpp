// The scene and template loader, with every engine and game component type registered (the game
// library is linked whole). The input is loaded as a scene document and instantiated as a template.
#include "FuzzSupport.h"
#include "engine/app/AppSceneLoader.h"
#include "engine/app/FrameSchedule.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Json doc;
    if (!Engine::ParseJson(Fuzz::Text(data, size), "fuzz", doc))
        return 0;
    Engine::Time::Reset();
    Engine::World world;
    Engine::FrameSchedule::Install(world);
    Engine::Scene& scene = world.CreateScene("Fuzz");
    Engine::SceneLoader::LoadSceneDocument(scene, doc, "fuzz", &Engine::AppSceneLoader::ReadDocumentSettings);
    if (doc.is_object()) {
        Engine::Template tmpl("fuzz", doc);
        Engine::Instantiate(tmpl);
    }
    return 0;
}
