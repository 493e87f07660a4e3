#pragma once
// From a scene's name to its index in the engine's list of scenes, its text and its document.
#include "Games/Scenes/SceneName.h"

#include <array>
#include <string>
#include <string_view>

namespace Games::Scenes {

class SceneNameExtensions {
public:
    // Every scene, in build-index order.
    static constexpr std::array<SceneName, 2> ALL = {SceneName::Boot, SceneName::MainGame};

    static constexpr int ToBuildIndex(SceneName sceneName) { return static_cast<int>(sceneName); }
    // The scene's name as the command line and the run report write it ("MainGame").
    static constexpr const char* ToName(SceneName sceneName) {
        switch (sceneName) {
        case SceneName::Boot:
            return "Boot";
        case SceneName::MainGame:
            return "MainGame";
        }
        return "";
    }
    // The scene's document, assets-relative ("Scenes/MainGame").
    static std::string ToScenePath(SceneName sceneName) { return std::string("Scenes/") + ToName(sceneName); }
    // The scene with this exact name; false for any other text.
    static constexpr bool TryParse(std::string_view name, SceneName& out) {
        for (SceneName sceneName : ALL)
            if (name == ToName(sceneName)) {
                out = sceneName;
                return true;
            }
        return false;
    }
};

// The list is the build order: the n-th scene has build index n.
static_assert([] {
    for (size_t i = 0; i < SceneNameExtensions::ALL.size(); ++i)
        if (SceneNameExtensions::ToBuildIndex(SceneNameExtensions::ALL[i]) != static_cast<int>(i) ||
            SceneNameExtensions::ToName(SceneNameExtensions::ALL[i])[0] == '\0')
            return false;
    return true;
}());

} // namespace Games::Scenes
