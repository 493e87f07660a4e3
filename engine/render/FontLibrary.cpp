#include "engine/render/FontLibrary.h"

#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"

#include <filesystem>
#include <unordered_map>

namespace Engine {

namespace {

std::unordered_map<std::string, std::shared_ptr<Font>>& Fonts() {
    static std::unordered_map<std::string, std::shared_ptr<Font>> fonts;
    return fonts;
}

std::shared_ptr<Font> LoadNamed(const std::string& name) {
    auto font = std::make_shared<Font>();
    if (name.empty()) {
        font->LoadDefault();
        return font;
    }
    std::filesystem::path file;
    if (AssetPaths::IsSafeRelative("Fonts/" + name) &&
        AssetPaths::Resolve("Fonts/" + name, file, {".ttf", ".otf", ".ttc", ""}) && font->Load(file.string()))
        return font;
    Log::Error("FontLibrary: no font 'Fonts/{}' (.ttf, .otf, .ttc) in the assets; using the default font",
               name);
    return nullptr;
}

const std::shared_ptr<Font>& Find(const std::string& name) {
    auto& fonts = Fonts();
    auto it = fonts.find(name);
    if (it != fonts.end())
        return it->second;
    std::shared_ptr<Font> font = LoadNamed(name);
    if (!font)
        font = Find("");
    return fonts.emplace(name, std::move(font)).first->second;
}

} // namespace

Font& FontLibrary::Get(const std::string& name) {
    return *Find(name);
}

void FontLibrary::Register(const std::string& name, std::shared_ptr<Font> font) {
    if (font)
        Fonts()[name] = std::move(font);
    else
        Fonts().erase(name);
}

void FontLibrary::Reset() {
    Fonts().clear();
}

} // namespace Engine
