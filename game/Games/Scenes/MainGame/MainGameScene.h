#pragma once
// The main game scene's controller.
#include "Games/Scenes/SceneBase.h"

namespace Games::Scenes::MainGame {

class MainGameScene : public SceneBase {
    ENGINE_COMPONENT(MainGameScene)
public:
    Games::Scenes::SceneName SceneName() const override { return Games::Scenes::SceneName::MainGame; }
};

} // namespace Games::Scenes::MainGame
