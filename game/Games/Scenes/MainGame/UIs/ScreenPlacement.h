#pragma once
// Puts interface elements over points of the world: world to screen through the main camera,
// and a screen point to the anchored position of an element inside its parent.
#include "engine/math/Math.h"

#include <optional>

namespace Engine::UI {
class RectTransform;
}

namespace Games::Scenes::MainGame::UIs {

class ScreenPlacement {
public:
    struct Projection {
        Engine::Vector2 pixel{0.0f};  // origin bottom-left
        bool inFront = false;         // false: the point is behind the camera
        Engine::Vector2 screen{0.0f}; // the camera's viewport in pixels
    };
    // Through Engine::Camera::Main(); none without a camera.
    static std::optional<Projection> Project(const Engine::Vector3& world);

    // Anchors the element at its parent's bottom-left corner and moves its pivot to `pixel`.
    static void PlaceAt(Engine::UI::RectTransform& element, Engine::Vector2 pixel);

    // A presentation has taken the view: the live virtual camera has a director's priority, the
    // camera is blending between two, or it is about to switch to another.
    static bool PresentationHoldsCamera();

    // The element's pixels per canvas unit (1 without a canvas).
    static float ScaleOf(const Engine::UI::RectTransform& element);
    // Pixels per canvas unit of the largest phone screen (the canvas's reference resolution) that
    // fits in the window. On a phone this is the canvas's own scale; a landscape window is fitted
    // by its shorter side, so what sits over the world keeps its size next to the world.
    static float PhoneScaleOf(const Engine::UI::RectTransform& element);
    static float PhoneScale(Engine::Vector2 screen, Engine::Vector2 reference);
    // Shrinks an element made of pictures (and its place from its anchor, `authored`) from the
    // canvas's scale to the phone's: the same as the canvas on a phone.
    static void FitToPhone(Engine::UI::RectTransform& element, Engine::Vector2 authored);
};

} // namespace Games::Scenes::MainGame::UIs
