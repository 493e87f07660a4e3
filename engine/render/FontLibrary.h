#pragma once
// The fonts that labels name, one Font per name for the whole run, so that whoever lays a label
// out, adds its glyphs or draws it works on the same glyph atlas. The empty name is the default
// font (LoadDefault); another name is the file "Fonts/<name>" (.ttf, .otf or .ttc) in the
// assets folders. An unknown name logs one error and uses the default font.
#include "engine/gfx/Font.h"

#include <memory>
#include <string>

namespace Engine {

class FontLibrary {
public:
    static Font& Get(const std::string& name);
    // The default font's file: Fonts/Regular.ttf or .otf (Fonts/Bold first when `bold`) among the
    // assets, else the system's (Font::FindSystemPath); "" when there is none.
    static std::string FindDefaultPath(bool bold = false);
    // Loads the default font into `font`; false, with an error line, when there is none. A font
    // that failed to load still answers metrics with plain estimates, so text lays out regardless.
    static bool LoadDefault(Font& font, bool bold = false);
    // Makes `name` use this font from now on (tests and tools: a font with a small atlas).
    static void Register(const std::string& name, std::shared_ptr<Font> font);
    // Forgets every font (tests).
    static void Reset();
};

} // namespace Engine
