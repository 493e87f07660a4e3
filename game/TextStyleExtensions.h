#pragma once
// Sizes of text drawn with the immediate-mode interface (Dear ImGui).
#include "engine/math/Math.h"

#include <imgui.h>
#include <string_view>

class TextStyleExtensions {
public:
    // The size a framed widget of this style needs for the text in the current context's font
    // (the one being drawn with inside a frame, else the default one): the text's size plus the
    // frame padding on every side. 0 by 0, with an error line, when there is no context or font.
    static Engine::Vector2 CalcSize(const ImGuiStyle& style, std::string_view text);
};
