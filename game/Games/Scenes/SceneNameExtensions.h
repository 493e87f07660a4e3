#pragma once
// From a scene's name to its index in the engine's list of scenes.
#include "Games/Scenes/SceneName.h"

namespace Games::Scenes {

class SceneNameExtensions {
public:
    static constexpr int ToBuildIndex(SceneName sceneName) { return static_cast<int>(sceneName); }
};

} // namespace Games::Scenes
