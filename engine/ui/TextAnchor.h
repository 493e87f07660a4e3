#pragma once
// Where content sits inside a rectangle: text in its label, children in a layout group.
namespace Engine::UI {

enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// 0 at the left edge, 0.5 centred, 1 at the right edge.
inline float AnchorX(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
// 0 at the top edge, 0.5 centred, 1 at the bottom edge.
inline float AnchorYFromTop(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) / 3 % 3) * 0.5f;
}

} // namespace Engine::UI
