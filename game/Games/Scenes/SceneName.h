#pragma once
// The game's scenes; the value is the scene's build index.

namespace Games::Scenes {

enum class SceneName : int {
    Boot = 0,
    MainGame = 1,
};

} // namespace Games::Scenes
