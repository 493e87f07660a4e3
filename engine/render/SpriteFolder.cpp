/*
 * Fills a sprite atlas from the PNG files of one folder, then applies the borders listed in its
 * Borders.json. Problems with the border file are logged and do not change the count of loaded
 * pictures.
 */
#include "engine/render/SpriteFolder.h"

#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace Engine {

int LoadSpriteFolder(SpriteAtlas& atlas, const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        Log::Error("SpriteAtlas: sprite folder '{}' does not exist", folder);
        return 0;
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // The extension is compared exactly, so "A.PNG" is passed over.
        if (entry.is_regular_file(error) && entry.path().extension() == ".png")
            files.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting gives the same load order on every run.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const std::string& file : files)
        loaded += atlas.LoadPng(file) != SpriteAtlas::NONE ? 1 : 0;
    // Borders come last because they are looked up by sprite name, which works only once the
    // pictures are in the atlas.
    LoadSpriteBorders(atlas, (std::filesystem::path(folder) / "Borders.json").string());
    return loaded;
}

// Optional: {"Name": [left, bottom, right, top], ...} in pixels, for 9-slicing.
void LoadSpriteBorders(SpriteAtlas& atlas, const std::string& path) {
    std::error_code error;
    // A folder without borders is normal, so nothing is logged.
    if (!std::filesystem::exists(path, error))
        return;
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json json;
    if (!ParseJson(text, path, json))
        return;
    if (!json.is_object()) {
        Log::Error("SpriteAtlas: '{}' is not a JSON object of sprite borders", path);
        return;
    }
    for (const auto& [name, value] : json.items()) {
        SpriteId id = atlas.Find(name);
        if (id == SpriteAtlas::NONE) {
            Log::Error("SpriteAtlas: '{}' gives a border for '{}', which is not a sprite here", path, name);
            continue;
        }
        float border[4];
        bool numbers = value.is_array() && value.size() == 4;
        // The loop ends at the first element that is not a number. The array may then be only
        // partly filled, so the entry is skipped before SetBorder.
        for (size_t i = 0; numbers && i < 4; ++i) {
            std::string problem;
            numbers = JsonToFloat(value[i], border[i], problem);
        }
        if (!numbers) {
            Log::Error("SpriteAtlas: '{}' at /{}: a border is four numbers [left, bottom, right, top]", path,
                       name);
            continue;
        }
        atlas.SetBorder(id, Vector4(border[0], border[1], border[2], border[3]));
    }
}

} // namespace Engine
