/*
 * Loads template documents, caches them, and builds clones from them. LoadAsset resolves and reads
 * a file, has FromText parse it, and keeps only successful results, so a failed path is tried
 * again on the next call. Instantiate passes the document to SceneLoader::BuildTemplate inside an
 * activation batch of the current World, which must exist by then.
 */
#include "engine/scene/Template.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneLoader.h"

#include <unordered_map>

namespace Engine {
namespace {
std::unordered_map<std::string, std::shared_ptr<Template>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<Template>> cache;
    return cache;
}
} // namespace

// Drops only the cache's own shares: templates held elsewhere stay alive, and the next LoadAsset
// reads the file again.
void Template::ClearCache() {
    Cache().clear();
}

std::shared_ptr<Template> Template::FromText(const std::string& path, const std::string& text) {
    nlohmann::json doc;
    if (!ParseJson(text, path, doc))
        return nullptr;
    if (!doc.is_object()) {
        Log::Error("{}: a template must be one object", path);
        return nullptr;
    }
    return std::make_shared<Template>(path, std::move(doc));
}

std::shared_ptr<Template> Template::LoadAsset(const std::string& path) {
    auto& cache = Cache();
    // A hit is not compared with the file, so an edited template shows up only after ClearCache.
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    std::filesystem::path file;
    if (!AssetPaths::Resolve(path, file)) {
        Log::Error("template '{}' not found under the assets folders", path);
        return nullptr;
    }
    std::string text;
    if (!AssetPaths::ReadText(file, text)) {
        Log::Error("template '{}' could not be read", file.string());
        return nullptr;
    }
    // The template's Path() is the resolved file, not the cache key, so the cycle check in
    // BuildTemplate compares files.
    auto t = FromText(file.string(), text);
    if (t)
        cache[path] = t;
    return t;
}

SceneObject* Instantiate(const Template& tmpl, Transform* parent, bool keepWorld) {
    World& world = World::Current();
    world.BeginActivationBatch();
    LoadContext ctx(tmpl.Path());
    SceneObject* obj = nullptr;
    // Catching here makes sure that EndActivationBatch below is reached; obj is then still null.
    try {
        obj = SceneLoader::BuildTemplate(tmpl.Document(), tmpl.Path(), parent, ctx);
    } catch (const std::exception& e) {
        ctx.Error(std::string("instantiation stopped: ") + e.what());
    }
    if (obj) {
        obj->SetName(obj->Name() + "(Clone)");
        // Takes the template's local placement as world placement: a template at (1,0,0) under a
        // parent at (10,0,0) ends at world (1,0,0), not (11,0,0).
        if (keepWorld && parent) {
            Transform* t = obj->GetTransform();
            Vector3 p = t->LocalPosition();
            Quaternion q = t->LocalRotation();
            t->SetPosition(p);
            t->SetRotation(q);
        }
    }
    world.EndActivationBatch();
    return obj;
}

SceneObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    World& world = World::Current();
    // The inner Instantiate closes its own batch before returning; this outer one stays open until
    // the final placement is set.
    world.BeginActivationBatch();
    SceneObject* obj = Instantiate(tmpl, parent, false);
    if (obj)
        obj->GetTransform()->SetPositionAndRotation(position, rotation);
    world.EndActivationBatch();
    return obj;
}

} // namespace Engine
