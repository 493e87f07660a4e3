#pragma once
// The fonts that labels name, one Font per name for the whole run, so that whoever lays a label
// out, adds its glyphs or draws it works on the same glyph atlas. The empty name is the default
// font (Font::LoadDefault); another name is the file "Fonts/<name>" (.ttf, .otf or .ttc) in the
// assets folders. An unknown name logs one error and uses the default font.
#include "engine/render/Font.h"

#include <memory>
#include <string>

namespace Engine {

class FontLibrary {
public:
    static Font& Get(const std::string& name);
    // Makes `name` use this font from now on (tests and tools: a font with a small atlas).
    static void Register(const std::string& name, std::shared_ptr<Font> font);
    // Forgets every font (tests).
    static void Reset();
};

} // namespace Engine
