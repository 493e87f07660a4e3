/*
 * Registers the fade duration as the asset's one named field.
 */
#include "Games/Scenes/MainGame/UIs/ReadyUIParam.h"

namespace Games::Scenes::MainGame::UIs {

ENGINE_REGISTER_ASSET(ReadyUIParam) {
    fields.Add("m_FadeDuration", &ReadyUIParam::m_FadeDuration);
}

} // namespace Games::Scenes::MainGame::UIs
