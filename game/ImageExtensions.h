#pragma once
// Shortcuts on UI images.
#include "engine/ui/Image.h"

class ImageExtensions {
public:
    // Sets the alpha of the image's colour, keeping its other channels.
    static void SetAlpha(Engine::UI::Image& image, float alpha) {
        Engine::Color color = image.GetColor();
        color.a = alpha;
        image.SetColor(color);
    }
};
