/*
 * Hands out shared fonts by name from a map that is filled on first use. Get goes through Find,
 * which loads a missing name with LoadNamed and keeps the outcome, storing the default font under
 * a name that failed. Register and Reset change the same map, so a reference from Get holds only
 * while the map or another shared_ptr still owns that font.
 */
#include "engine/render/FontLibrary.h"

#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"

#include <filesystem>
#include <unordered_map>

namespace Engine {

namespace {

const char* const REGULAR_ASSETS[] = {"Fonts/Regular.ttf", "Fonts/Regular.otf"};
const char* const BOLD_ASSETS[] = {"Fonts/Bold.ttf", "Fonts/Bold.otf"};

std::unordered_map<std::string, std::shared_ptr<Font>>& Fonts() {
    static std::unordered_map<std::string, std::shared_ptr<Font>> fonts;
    return fonts;
}

std::shared_ptr<Font> LoadNamed(const std::string& name) {
    auto font = std::make_shared<Font>();
    if (name.empty()) {
        // The result is ignored on purpose: the empty name has to yield a Font even when loading
        // fails, as Find relies on it to end its recursion.
        FontLibrary::LoadDefault(*font);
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
    // An unordered_map keeps references to its elements valid through rehashing, so the returned
    // one survives later insertions.
    return fonts.emplace(name, std::move(font)).first->second;
}

} // namespace

std::string FontLibrary::FindDefaultPath(bool bold) {
    std::filesystem::path asset;
    if (bold)
        for (const char* path : BOLD_ASSETS)
            if (AssetPaths::Resolve(path, asset, {""}))
                return asset.string();
    // Bold requests get here too when no bold asset exists, so a regular asset wins over a bold
    // system font.
    for (const char* path : REGULAR_ASSETS)
        if (AssetPaths::Resolve(path, asset, {""}))
            return asset.string();
    return Font::FindSystemPath(bold);
}

bool FontLibrary::LoadDefault(Font& font, bool bold) {
    std::string path = FindDefaultPath(bold);
    if (path.empty()) {
        Log::Error("Font: no font file found (looked for {} among the assets and Noto Sans CJK in "
                   "/usr/share/fonts); text will lay out with estimated metrics and draw nothing",
                   REGULAR_ASSETS[0]);
        return false;
    }
    return font.Load(path, 0);
}

Font& FontLibrary::Get(const std::string& name) {
    return *Find(name);
}

void FontLibrary::Register(const std::string& name, std::shared_ptr<Font> font) {
    // A null font drops the entry, so the next Get loads the name from the files again.
    if (font)
        Fonts()[name] = std::move(font);
    else
        Fonts().erase(name);
}

void FontLibrary::Reset() {
    Fonts().clear();
}

} // namespace Engine
