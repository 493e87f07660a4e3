/*
 * Loads text and templates from the resource folder, giving null for a rejected path, and passes
 * asynchronous completions to the current world.
 */
#include "engine/scene/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/AssetPaths.h"

namespace Engine {

std::shared_ptr<TextAsset> Resources::LoadText(const std::string& path) {
    std::filesystem::path file;
    if (!AssetPaths::IsSafeRelative(path))
        return nullptr;
    // "DataTable/ObjectTable" is looked up as "Resources/DataTable/ObjectTable", so callers may
    // leave out the extension.
    if (!AssetPaths::Resolve(std::string(FOLDER) + "/" + path, file, {".json", ".txt", ""})) {
        Log::Error("resource '{}' not found", path);
        return nullptr;
    }
    std::string text;
    if (!AssetPaths::ReadText(file, text)) {
        Log::Error("resource '{}' could not be read", file.string());
        return nullptr;
    }
    return std::make_shared<TextAsset>(std::move(text), file);
}

std::shared_ptr<Template> Resources::LoadTemplate(const std::string& path) {
    if (!AssetPaths::IsSafeRelative(path))
        return nullptr;
    return Template::LoadAsset(std::string(FOLDER) + "/" + path);
}

void Resources::PostCompletion(std::function<void()> fn) {
    // With no world to post to, the completion runs before LoadAsync returns, so a later
    // SetCompleted calls its callback at once.
    if (World::HasCurrent())
        World::Current().Post(std::move(fn), 1);
    else
        fn();
}

} // namespace Engine
