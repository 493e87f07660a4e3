#include "Games/Scenes/MainGame/MainGameScene.h"

namespace Games::Scenes::MainGame {

ENGINE_REGISTER_COMPONENT(MainGameScene) {
    fields.Base<SceneBase>();
}

} // namespace Games::Scenes::MainGame
