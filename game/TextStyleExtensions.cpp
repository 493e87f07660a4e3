/*
 * Measures text with the Dear ImGui font in force and adds the style's frame padding. Without a
 * current font it falls back to the default font and then to the first one in the atlas.
 */
#include "TextStyleExtensions.h"

#include "engine/core/Log.h"

#include <cfloat>
#include <cmath>

Engine::Vector2 TextStyleExtensions::CalcSize(const ImGuiStyle& style, std::string_view text) {
    if (ImGui::GetCurrentContext() == nullptr) {
        Engine::Log::Error("TextStyleExtensions: no immediate-mode interface context to measure text with");
        return Engine::Vector2(0.0f);
    }
    const ImGuiIO& io = ImGui::GetIO();
    ImFont* font = ImGui::GetFont();
    if (font == nullptr)
        font = io.FontDefault != nullptr ? io.FontDefault
                                         : (io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts[0]);
    if (font == nullptr || !font->IsLoaded()) {
        Engine::Log::Error(
            "TextStyleExtensions: the immediate-mode interface has no built font to measure text with");
        return Engine::Vector2(0.0f);
    }
    const float size = font->FontSize * font->Scale * io.FontGlobalScale;
    // An empty view may hold a null pointer, so an empty literal gives the measurement a valid
    // range.
    const char* begin = text.empty() ? "" : text.data();
    const ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, begin + text.size());
    // Whole pixels, as the interface itself rounds text widths.
    const float width = std::floor(t.x + 0.99999f);
    // With a padding of 4, a text 20.3 wide is rounded to 21 and gives 29.
    return {width + style.FramePadding.x * 2.0f, t.y + style.FramePadding.y * 2.0f};
}
