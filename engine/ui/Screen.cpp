/*
 * Writes the static screen state and clamps what comes in, so that the size stays at least one
 * pixel each way.
 */
#include "engine/ui/Screen.h"

#include <algorithm>

namespace Engine::UI {

void Screen::SetSize(int width, int height) {
    s_Width = std::max(width, 1);
    s_Height = std::max(height, 1);
    s_SafeArea = {0, 0, static_cast<float>(s_Width), static_cast<float>(s_Height)};
    s_Orientation = s_Height >= s_Width ? DeviceOrientation::Portrait : DeviceOrientation::LandscapeLeft;
}

void Screen::SetSafeArea(const Rect& area) {
    const float w = static_cast<float>(s_Width);
    const float h = static_cast<float>(s_Height);
    float x0 = Math::Clamp(area.xMin(), 0, w);
    float y0 = Math::Clamp(area.yMin(), 0, h);
    // The far corner is clamped from the near one, so the size never turns negative: on a screen
    // 720 wide, an area from 800 to 900 becomes x 720, width 0.
    float x1 = Math::Clamp(area.xMax(), x0, w);
    float y1 = Math::Clamp(area.yMax(), y0, h);
    s_SafeArea = {x0, y0, x1 - x0, y1 - y0};
}

void Screen::Reset() {
    SetSize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    s_Dpi = DEFAULT_DPI;
}

} // namespace Engine::UI
