/*
 * Registers the two durations of the result screen as fields, each under its own member's name.
 */
#include "Games/Scenes/MainGame/UIs/ResultUIParam.h"

namespace Games::Scenes::MainGame::UIs {

ENGINE_REGISTER_ASSET(ResultUIParam) {
    fields.Add("m_FadeDuration", &ResultUIParam::m_FadeDuration);
    fields.Add("m_WaitButtonDisplayDuration", &ResultUIParam::m_WaitButtonDisplayDuration);
}

} // namespace Games::Scenes::MainGame::UIs
