#pragma once
// The display the interface is laid out on: size and safe area in pixels (origin bottom-left),
// the device orientation and the pixel density. The window writes it when it opens or resizes;
// headless runs keep the default portrait phone screen; tests set what they need.
#include "engine/math/Math.h"

namespace Engine::UI {

// As phones report it; FaceUp and FaceDown are the device lying flat.
enum class DeviceOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 720;
    static constexpr int DEFAULT_HEIGHT = 1280;
    static constexpr float DEFAULT_DPI = 160.0f;

    static int Width() { return s_Width; }
    static int Height() { return s_Height; }
    static Vector2 Size() { return {static_cast<float>(s_Width), static_cast<float>(s_Height)}; }
    static Rect SafeArea() { return s_SafeArea; }
    static DeviceOrientation Orientation() { return s_Orientation; }
    static float Dpi() { return s_Dpi; }

    // New size (at least 1x1); the safe area becomes the whole screen and the orientation follows
    // the aspect (portrait when taller than wide). Set those two afterwards to report otherwise.
    static void SetSize(int width, int height);
    // Clipped to the screen.
    static void SetSafeArea(const Rect& area);
    static void SetOrientation(DeviceOrientation orientation) { s_Orientation = orientation; }
    static void SetDpi(float dpi) { s_Dpi = dpi > 0 ? dpi : DEFAULT_DPI; }
    // Back to the default screen (tests).
    static void Reset();

private:
    static inline int s_Width = DEFAULT_WIDTH;
    static inline int s_Height = DEFAULT_HEIGHT;
    static inline Rect s_SafeArea{0, 0, DEFAULT_WIDTH, DEFAULT_HEIGHT};
    static inline DeviceOrientation s_Orientation = DeviceOrientation::Portrait;
    static inline float s_Dpi = DEFAULT_DPI;
};

} // namespace Engine::UI
