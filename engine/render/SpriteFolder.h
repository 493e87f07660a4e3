#pragma once
// A sprite folder from the assets: every picture in it, packed into a SpriteAtlas, and the 9-slice
// insets its Borders.json gives.
#include "engine/gfx/SpriteAtlas.h"

#include <string>

namespace Engine {

// Loads every *.png in a folder (not below it), in name order, and the 9-slice insets in its
// Borders.json if there is one; returns how many pictures loaded.
int LoadSpriteFolder(SpriteAtlas& atlas, const std::string& folder);
// Reads {"Name": [left, bottom, right, top], ...}; bad entries are logged and skipped.
void LoadSpriteBorders(SpriteAtlas& atlas, const std::string& path);

} // namespace Engine
