/*
 * Loads assets from JSON text and keeps one shared object per path. LoadAny serves from the cache
 * or resolves and reads the file, then has FromText build the object from the type named in the
 * document. Reload writes new values into the cached object itself, so everyone holding it sees
 * the change. The cache is keyed by the path string exactly as given, and it takes no lock.
 */
#include "engine/scene/Asset.h"

#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/TypeRegistry.h"

#include <unordered_map>

namespace Engine {
namespace {
std::unordered_map<std::string, std::shared_ptr<Asset>>& Cache() {
    // Built on first use, so it is ready even when a load runs during static initialisation.
    static std::unordered_map<std::string, std::shared_ptr<Asset>> cache;
    return cache;
}
} // namespace

std::shared_ptr<Asset> Assets::LoadAny(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    std::filesystem::path file;
    if (!AssetPaths::Resolve(path, file)) {
        Log::Error("asset '{}' not found under the assets folders", path);
        return nullptr;
    }
    std::string text;
    if (!AssetPaths::ReadText(file, text)) {
        Log::Error("asset '{}' could not be read", file.string());
        return nullptr;
    }
    std::shared_ptr<Asset> asset = FromText(path, file.string(), text);
    // Failures are not cached, so the next request for the path tries the file again.
    if (asset)
        cache[path] = asset;
    return asset;
}

// Does not touch the cache; storing the result is left to the caller.
std::shared_ptr<Asset> Assets::FromText(const std::string& path, const std::string& file,
                                        const std::string& text) {
    Json doc;
    if (!ParseJson(text, file, doc))
        return nullptr;
    LoadContext ctx(file);
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
        ctx.Error("an asset must be an object with a \"type\" name");
        return nullptr;
    }
    std::string type = doc["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info || !info->createAsset) {
        LoadScope s(ctx, "type");
        ctx.Error("unknown asset type '" + type + "'");
        return nullptr;
    }
    std::shared_ptr<Asset> asset = info->createAsset();
    asset->m_AssetPath = path;
    // The default name is the file name without its extension, "Red" for "Red.json". It is set
    // before the fields are read.
    asset->SetName(std::filesystem::path(file).stem().string());
    try {
        ReadFields(info->fields, info->castAsset(asset.get()), doc, ctx, info->name.c_str(), {"type"});
        // Runs only after all fields of the asset have been read.
        ctx.RunDeferred();
    } catch (const std::exception& e) {
        // An exception while reading is reported and gives null, so a half-read asset is not
        // handed out.
        ctx.Error(std::string("load stopped: ") + e.what());
        return nullptr;
    }
    return asset;
}

// Works only for paths already in the cache. It is stricter than a first load: any counted error
// rejects the new text, while FromText still returns an asset whose fields reported errors.
bool Assets::Reload(const std::string& path) {
    auto it = Cache().find(path);
    if (it == Cache().end())
        return false;
    std::filesystem::path file;
    std::string text;
    Json doc;
    if (!AssetPaths::Resolve(path, file) || !AssetPaths::ReadText(file, text)) {
        Log::Error("asset '{}' could not be read again; it keeps its values", path);
        return false;
    }
    if (!ParseJson(text, file.string(), doc))
        return false;
    Asset& asset = *it->second;
    const TypeInfo* info = TypeRegistry::Find(asset.TypeName());
    LoadContext ctx(file.string());
    // The object is kept, so its type cannot change; a document naming another type is refused.
    if (!info || !doc.is_object() || !doc.contains("type") || doc["type"] != asset.TypeName()) {
        LoadScope s(ctx, "type");
        ctx.Error(std::string("expected an asset of type '") + asset.TypeName() +
                  "'; the asset keeps its values");
        return false;
    }
    // Read into a fresh object first, so a broken edit leaves the live one untouched.
    std::unique_ptr<Asset> trial = info->createAsset();
    ReadFields(info->fields, info->castAsset(trial.get()), doc, ctx, info->name.c_str(), {"type"});
    ctx.RunDeferred();
    if (ctx.ErrorCount() > 0) {
        Log::Error("{}: {} {}; the asset keeps its values", file.string(), ctx.ErrorCount(),
                   ctx.ErrorCount() == 1 ? "fault" : "faults");
        return false;
    }
    // A second context, so that the deferred work run below belongs to the live object and not to
    // the trial.
    LoadContext live(file.string());
    ReadFields(info->fields, info->castAsset(&asset), doc, live, info->name.c_str(), {"type"});
    live.RunDeferred();
    // Called last, when the object already holds its new values.
    asset.OnReloaded();
    return true;
}

// Returns a copy of the keys, in no particular order.
std::vector<std::string> Assets::LoadedPaths() {
    std::vector<std::string> paths;
    for (const auto& [path, asset] : Cache())
        paths.push_back(path);
    return paths;
}

// Drops only the cache's references. Assets held elsewhere live on, and loading such a path again
// makes a second, separate object.
void Assets::ClearCache() {
    Cache().clear();
}

void Assets::ReportWrongType(const std::string& path, const char* actual) {
    Log::Error("asset '{}' is a '{}', not the type asked for", path, actual ? actual : "?");
}

} // namespace Engine
