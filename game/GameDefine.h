#pragma once
// Game-wide constants.
namespace GameDefine {

// Physics layers; which of them meet is scene data.
enum class Layer : int {
    Default = 0,
    TransparentFX = 1,
    Ignore_Raycast = 2,
    Player = 3,
    Water = 4,
    UI = 5,
    Block = 6,
    BlockField = 7,
};

} // namespace GameDefine
